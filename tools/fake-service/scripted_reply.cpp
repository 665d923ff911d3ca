/*
 * Builds ready-made replies and supplies the reason phrases and gzip bytes that go with them. The
 * factories start from a default ScriptedReply and fill in the status, body and content type they
 * need, leaving the timing and connection fields at their defaults. gzipEncode() compresses a
 * whole buffer in one pass and throws when zlib fails.
 */
#include "tools/fake-service/scripted_reply.h"

#include <zlib.h>

#include <stdexcept>

namespace velmora::fake {

ScriptedReply ScriptedReply::json(QByteArray body, int status) {
  ScriptedReply reply;
  reply.status = status;
  reply.headers.emplaceBack("Content-Type", "application/json");
  reply.body = std::move(body);
  return reply;
}

ScriptedReply ScriptedReply::statusOnly(int status) {
  ScriptedReply reply;
  reply.status = status;
  return reply;
}

ScriptedReply ScriptedReply::redirect(QByteArray location, int status) {
  ScriptedReply reply;
  reply.status = status;
  // Kept in its own field, not among the headers, so code that reads the headers list does not
  // find it there.
  reply.location = std::move(location);
  reply.headers.emplaceBack("Content-Type", "text/plain");
  reply.body = "redirected";
  return reply;
}

ScriptedReply ScriptedReply::ofSize(qint64 size, int status) {
  static constexpr char pattern[] = "0123456789abcdefghijklmnopqrstuvwxyz\n";
  // Leaves out the terminating NUL: 37 bytes repeat, so byte 36 is the newline and byte 37 is "0"
  // again. The content at an offset follows from the offset alone.
  constexpr qsizetype patternSize = sizeof(pattern) - 1;
  ScriptedReply reply;
  reply.status = status;
  reply.headers.emplaceBack("Content-Type", "application/octet-stream");
  reply.body.resize(size);
  char* out = reply.body.data();
  for (qint64 i = 0; i < size; ++i) out[i] = pattern[i % patternSize];
  return reply;
}

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
  }
}

QByteArray gzipEncode(const QByteArray& data) {
  z_stream stream{};
  // windowBits 15 + 16 selects the gzip wrapper instead of zlib's.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  QByteArray out;
  // deflateBound() gives the worst-case size for this stream's settings, which is what lets a
  // single deflate() call finish without a loop that grows the buffer.
  out.resize(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // Read before deflateEnd() releases the stream's state. The stream is ended before the result is
  // checked, so the throw below leaks nothing.
  const auto written = qsizetype(stream.total_out);
  deflateEnd(&stream);
  // Z_FINISH reports Z_STREAM_END only when all the input and the gzip trailer were written; other
  // results mean an incomplete stream.
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(written);
  return out;
}

}  // namespace velmora::fake
