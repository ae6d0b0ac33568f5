#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the update check and the downloader.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace vorp::test {

struct HttpResponse {
  int status = 200;
  QByteArray reason = "OK";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers; // extra headers
  bool sendContentLength = true;
  bool dropAfterHeaders = false; // close the connection after the headers and part of the body
  int chunkDelayMs = 0;          // send the body in 1 KiB pieces with this delay between them
};

class HttpServer : public QObject {
  Q_OBJECT
public:
  HttpServer();
  // Serves `response` for `path`; other paths get 404.
  void route(const QString &path, const HttpResponse &response) { m_routes.insert(path, response); }
  QUrl baseUrl() const;
  QStringList requestedPaths;
  QList<QByteArray> requestHeaders;

private:
  void serve(class QTcpSocket *s);
  QTcpServer m_server;
  QHash<QString, HttpResponse> m_routes;
};

} // namespace vorp::test
