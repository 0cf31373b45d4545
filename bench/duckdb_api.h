#pragma once

// The few functions of DuckDB's C interface that comparison_bench calls, declared here so that the
// benchmark needs only the shared library (libduckdb.so, which scripts/install-deps --bench
// fetches), not DuckDB's own headers. Types and layouts are those of DuckDB's documented C API.

#include <cstdint>

extern "C" {

using idx_t = uint64_t;

enum duckdb_state { DuckDBSuccess = 0, DuckDBError = 1 };

// Handles: each points to a block DuckDB owns.
struct duckdb_database_ {
  void* internal_ptr;
};
struct duckdb_connection_ {
  void* internal_ptr;
};
struct duckdb_appender_ {
  void* internal_ptr;
};
using duckdb_database = duckdb_database_*;
using duckdb_connection = duckdb_connection_*;
using duckdb_appender = duckdb_appender_*;

// Days since 1970-01-01.
struct duckdb_date {
  int32_t days;
};

// A query's materialised result; the caller provides the block, duckdb_destroy_result frees what
// the query put in it.
struct duckdb_result {
  idx_t deprecated_column_count;
  idx_t deprecated_row_count;
  idx_t deprecated_rows_changed;
  void* deprecated_columns;
  char* deprecated_error_message;
  void* internal_data;
};

duckdb_state duckdb_open(const char* path, duckdb_database* database);  // null path: in memory
void duckdb_close(duckdb_database* database);
duckdb_state duckdb_connect(duckdb_database database, duckdb_connection* connection);
void duckdb_disconnect(duckdb_connection* connection);

duckdb_state duckdb_query(duckdb_connection connection, const char* query, duckdb_result* result);
idx_t duckdb_row_count(duckdb_result* result);
void duckdb_destroy_result(duckdb_result* result);

duckdb_state duckdb_appender_create(duckdb_connection connection, const char* schema,
                                    const char* table, duckdb_appender* appender);
duckdb_state duckdb_append_int32(duckdb_appender appender, int32_t value);
duckdb_state duckdb_append_double(duckdb_appender appender, double value);
duckdb_state duckdb_append_varchar_length(duckdb_appender appender, const char* text,
                                          idx_t length);
duckdb_state duckdb_append_date(duckdb_appender appender, duckdb_date value);
duckdb_state duckdb_appender_end_row(duckdb_appender appender);
duckdb_state duckdb_appender_close(duckdb_appender appender);  // flushes what is left
duckdb_state duckdb_appender_destroy(duckdb_appender* appender);

}  // extern "C"
