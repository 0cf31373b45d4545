/*
 * Keeps three separate logs in memory: message lines, message boxes and opened forms. Each keeps
 * its own order of arrival, but nothing records the order between them.
 */
#include "message_window.h"

#include <utility>

namespace morvanix::testhost {

std::string TMessageLine::Shown() const { return Marker.empty() ? Text : Marker + " " + Text; }

std::string TMessageBoxRecord::Shown() const { return "[" + Caption + "] " + Text; }

std::string ShownBoxes(const std::vector<TMessageBoxRecord>& boxes) {
  std::string all;
  // The separator follows the last box too: two boxes give "[A] x; [B] y; ".
  for (const TMessageBoxRecord& box : boxes) all += box.Shown() + "; ";
  return all;
}

void TMessageWindow::AddLine(std::string text, std::string marker) {
  MessageLines.push_back(TMessageLine{std::move(text), std::move(marker)});
}

void TMessageWindow::AddMessageBox(std::string text, std::string caption) {
  Boxes.push_back(TMessageBoxRecord{std::move(text), std::move(caption)});
}

void TMessageWindow::AddForm(TFormRecord form) { OpenedForms.push_back(std::move(form)); }

void TMessageWindow::Clear() {
  // References to entries obtained earlier are invalid after this.
  MessageLines.clear();
  Boxes.clear();
  OpenedForms.clear();
}

TMessageWindow& MessageWindow() {
  // Reachable from this static for the whole process, so the leak checker accepts it.
  static TMessageWindow* window = new TMessageWindow;
  return *window;
}

}  // namespace morvanix::testhost
