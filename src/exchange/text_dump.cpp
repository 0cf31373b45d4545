/*
 * Builds the header and then each line in one reused string and hands it to the stream whole, so
 * each line of text is one write.
 */
#include "exchange/text_dump.h"

#include <string>

#include "columns/column_type.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

void WriteTextDump(const TValueTable& table, platform::TByteStream& stream) {
  std::string text;
  for (int32_t c = 0; c < table.ColumnCount(); ++c)
    text += platform::FormatText("%-19s", table.ColumnAt(c).Name + ";");
  text += "\r\n";
  stream.WriteText(text);

  for (int32_t line = 0; line < table.LineCount(); ++line) {
    // Cells are stored by row, so the line's position must be mapped before one is read.
    const uint32_t row = static_cast<uint32_t>(table.RowOf(line));
    text.clear();
    for (int32_t c = 0; c < table.ColumnCount(); ++c) {
      const TColumn& column = table.ColumnAt(c);
      switch (column.ColumnType) {
        case COLUMN_NUMBER:
          text += platform::FormatText("%.16e; ", column.GetDouble(row));
          break;
        case COLUMN_INT:
        case COLUMN_STRING:
        case COLUMN_OBJECT:
        case COLUMN_DATE:
          text += platform::FormatText("%19d%s", column.GetInt(row), ";");
          break;
        // A column of another type adds nothing, not even a separator, so later cells stand
        // further left than their headings.
        default:
          break;
      }
    }
    text += "\r\n";
    stream.WriteText(text);
  }
}

}  // namespace morvanix
