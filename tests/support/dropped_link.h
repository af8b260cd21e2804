#pragma once
// A link to the database that drops while connections are open on it, for the
// failure a network cut brings to a server connection. SQLite connections
// opened while it is installed (SQLite's ODBC driver's included: it runs in
// this process) read and write their files through it; once dropped, every
// read, write, lock and sync of theirs fails with an I/O error, so each call on
// them fails with the engine's message as it would on a dead link.
namespace fx {

class DroppedLink {
 public:
  // Connections opened from now on go through the link.
  DroppedLink();
  // Mends the link and lets new connections open directly again; those opened
  // through it stay on it.
  ~DroppedLink();
  DroppedLink(const DroppedLink&) = delete;
  DroppedLink& operator=(const DroppedLink&) = delete;

  void drop();
  void mend();
};

}  // namespace fx
