#pragma once

// A place in a script: 1-based line and column (columns count characters of the 1251 text).

namespace morvanix::runner {

struct TSourcePos {
  int Line = 1;
  int Column = 1;
};

}  // namespace morvanix::runner
