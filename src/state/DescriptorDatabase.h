#pragma once

struct sqlite3;

// SQLite reading a database through a file descriptor the caller already opened, so that the
// file SQLite reads is the very one the caller checked: opening by path a second time could meet
// another file (a FIFO that blocks the open for good) put there in between.
//
// The database is read as it is in that file, as if on read-only media: no locks are taken and
// no journal or write-ahead log beside it is opened or read, so changes still waiting in a log
// are not seen.
namespace DescriptorDatabase {

// Opens a read-only connection over a duplicate of `fd`; the caller keeps and closes its own.
// Returns the SQLite result code; `*db` is set as sqlite3_open_v2 sets it, to be closed with
// sqlite3_close whatever the result.
int open(int fd, sqlite3** db);

} // namespace DescriptorDatabase
