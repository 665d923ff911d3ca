#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/json/json_readers.h"

namespace velmora::testing {

// A fixture of this folder's data directory, as a JSON value the tests can bend.
inline nlohmann::json loadFixture(const std::string& name) {
  std::ifstream file(std::string(VELMORA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  if (!file) throw std::runtime_error("missing fixture " + name);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return nlohmann::json::parse(bytes.str());
}

// The reply as the service would send it, read the way every reply is read.
inline JSONObjectReply replyOf(const nlohmann::json& value) {
  return jsonObject(value.dump());
}

}  // namespace velmora::testing
