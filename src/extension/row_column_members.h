#pragma once

// The members on rows, columns and values: sizes, adding and deleting lines and columns, names,
// types and numbers of columns, and reading and writing cells by line and column.

#include "extension/member_table.h"
#include "platform/variant_value.h"

namespace morvanix::row_column_members {

void ColumnCount(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void LinesCnt(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void NewLine(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void NewColumn(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void DeleteLines(TMyObject& object, SAFEARRAY* params);
void DeleteLine(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void DeleteColumn(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void ColumnName(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void ColumnType(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void ColumnNum(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void SetValue(TMyObject& object, SAFEARRAY* params);
void GetValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Set(TMyObject& object, SAFEARRAY* params);
void Get(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Clear(TMyObject& object, SAFEARRAY* params);
void RenameColumn(TMyObject& object, SAFEARRAY* params);
void CopyColumn(TMyObject& object, SAFEARRAY* params);

}  // namespace morvanix::row_column_members
