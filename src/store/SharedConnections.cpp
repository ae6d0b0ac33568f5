#include "store/SharedConnections.h"
#include "store/RegisterAddress.h"
#include "store/Schema.h"

namespace vorp::store {

SharedConnections::SharedConnections(ProgramDir dir)
    : m_dir(std::move(dir)), m_keep(RegisterAddress::onServer(m_dir)) {}

SharedConnections::~SharedConnections() = default;

Result<Connection *> SharedConnections::server() {
  if (!m_server) {
    // Any of the three files names the one database on the server.
    auto opened = Connection::open(m_dir, schema::file::Subjects);
    if (!opened)
      return opened.failure();
    m_server = std::move(opened.value());
  }
  return m_server.get();
}

} // namespace vorp::store
