/*
 * Serves canned HTTP responses from a loopback port for tests: route() fills a path-to-response
 * table, and each incoming connection is buffered until the blank line ending its headers. The raw
 * head and the request path are then recorded in the public lists, and serve() answers. Every
 * answer carries "Connection: close" and is sent whole, cut off half-way, or in timed 1024-byte
 * pieces. Sockets delete themselves once disconnected.
 */
#include "support/HttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace vorp::test {

HttpServer::HttpServer() {
  // Port 0 lets the system pick a free port; baseUrl() reads it back.
  m_server.listen(QHostAddress::LocalHost, 0);
  connect(&m_server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
      // One buffer per socket, shared by copies of the lambda, so partial reads accumulate across
      // readyRead signals.
      auto buffer = std::make_shared<QByteArray>();
      connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
        buffer->append(s->readAll());
        if (!buffer->contains("\r\n\r\n"))
          return;
        const QByteArray head = buffer->left(buffer->indexOf("\r\n\r\n"));
        // Bytes after the blank line (a request body) are dropped with the rest of the buffer.
        buffer->clear();
        requestHeaders << head;
        const QList<QByteArray> parts = head.split('\n').value(0).trimmed().split(' ');
        // QUrl drops the query, so "GET /u?x=1 HTTP/1.1" records and routes as "/u".
        const QString path = QUrl(QString::fromLatin1(parts.value(1))).path();
        requestedPaths << path;
        s->setProperty("path", path);
        serve(s);
      });
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
  });
}

QUrl HttpServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

void HttpServer::serve(QTcpSocket *s) {
  const QString path = s->property("path").toString();
  HttpResponse r;
  if (m_routes.contains(path)) {
    r = m_routes.value(path);
  } else {
    r.status = 404;
    r.reason = "Not Found";
    r.body = "<html><body>404 Not Found</body></html>";
  }
  QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " " + r.reason + "\r\n";
  if (r.sendContentLength)
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
  for (const auto &h : r.headers)
    head += h.first + ": " + h.second + "\r\n";
  head += "Connection: close\r\n\r\n";
  s->write(head);
  if (r.dropAfterHeaders) {
    // Half the body: a 10-byte body sends 5 bytes before the close.
    s->write(r.body.left(r.body.size() / 2));
    s->flush();
    s->disconnectFromHost();
    return;
  }
  if (r.chunkDelayMs <= 0) {
    s->write(r.body);
    s->disconnectFromHost();
    return;
  }
  auto offset = std::make_shared<qsizetype>(0);
  auto *timer = new QTimer(s);
  // The guard lets a tick that arrives after the socket is gone do nothing.
  QPointer<QTcpSocket> guard(s);
  connect(timer, &QTimer::timeout, s, [guard, timer, offset, body = r.body] {
    if (!guard)
      return;
    guard->write(body.mid(*offset, 1024));
    *offset += 1024;
    // A 2500-byte body goes out in three ticks of 1024, 1024 and 452 bytes; then the timer stops
    // and the socket closes.
    if (*offset >= body.size()) {
      timer->stop();
      guard->disconnectFromHost();
    }
  });
  timer->start(r.chunkDelayMs);
}

} // namespace vorp::test
