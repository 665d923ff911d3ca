#pragma once

#include "tools/fake-service/recorded_request.h"
#include "tools/fake-service/scripted_reply.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace velmora::fake::model_json {

using nlohmann::json;

// The service's password rule, as its sign-in and first-password calls check it.
inline constexpr qsizetype kShortestPassword = 8;
inline constexpr qsizetype kLongestPassword = 128;

inline std::string text(const QString& value) {
  return value.toStdString();
}

inline ScriptedReply jsonReply(const json& value, int status = 200) {
  return ScriptedReply::json(QByteArray::fromStdString(value.dump()), status);
}

// The error body of the service's own refusals: {"error": code}.
inline ScriptedReply errorReply(int status, const char* code) {
  return jsonReply(json{{"error", code}}, status);
}

// JSON bytes of the model's own state or a request; unreadable bytes give a discarded value.
inline json parsed(const QByteArray& bytes) {
  return json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
}

// A request's JSON object body; anything else reads as null.
inline json bodyOf(const RecordedRequest& request) {
  json body = parsed(request.body);
  return body.is_object() ? body : json();
}

// The text member `key`, or nothing when it is absent or not text.
inline std::optional<QString> textMember(const json& body, const char* key) {
  if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::nullopt;
  return QString::fromStdString(body[key].get<std::string>());
}

}  // namespace velmora::fake::model_json
