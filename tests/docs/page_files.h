#pragma once

// The manual's pages in the source tree, read whole (the build names their folder).

#include <fstream>
#include <sstream>
#include <string>

namespace morvanix::docs {

inline std::string PagePath(const std::string& name) {
  return std::string(MORVANIX_DOCS_DIR) + "/" + name;
}

// The page's text, or empty when it cannot be read.
inline std::string ReadPage(const std::string& name) {
  std::ifstream file(PagePath(name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace morvanix::docs
