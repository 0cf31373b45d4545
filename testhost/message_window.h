#pragma once

// What the substitute host shows the user: the lines of its message window, the message boxes that
// were raised (recorded, never waited for) and the forms it was asked to open. Tests read these;
// the example prints the message window. One log per process, like the host's one window.

#include <string>
#include <vector>

namespace morvanix::testhost {

// One line of the message window, as "Message"(text, marker) received it (1251).
struct TMessageLine {
  std::string Text;
  std::string Marker;  // "!!!" for errors; empty when none was given

  // The line as the window shows it: the marker, a blank and the text, or the text alone.
  std::string Shown() const;
};

// One message box: its text and caption (1251).
struct TMessageBoxRecord {
  std::string Text;
  std::string Caption;

  // The box as the runner prints it: "[caption] text".
  std::string Shown() const;
};

// Every box of boxes shown, joined with "; ", for the trace of a failed expectation.
std::string ShownBoxes(const std::vector<TMessageBoxRecord>& boxes);

// One call of "OpenForm" or "OpenFormModal": which of the two, and its string arguments in order
// (arguments of other kinds are recorded as empty texts); when an argument is a table object of
// the component, its table as the form shows it (form_table.h), else empty.
struct TFormRecord {
  std::string Member;
  std::vector<std::string> Arguments;
  std::string TableText;
};

class TMessageWindow {
 public:
  void AddLine(std::string text, std::string marker);
  void AddMessageBox(std::string text, std::string caption);
  void AddForm(TFormRecord form);

  const std::vector<TMessageLine>& Lines() const { return MessageLines; }
  const std::vector<TMessageBoxRecord>& MessageBoxes() const { return Boxes; }
  const std::vector<TFormRecord>& Forms() const { return OpenedForms; }

  // Empties all three logs.
  void Clear();

 private:
  std::vector<TMessageLine> MessageLines;
  std::vector<TMessageBoxRecord> Boxes;
  std::vector<TFormRecord> OpenedForms;
};

// The process's one message window; created on first use, never freed.
TMessageWindow& MessageWindow();

}  // namespace morvanix::testhost
