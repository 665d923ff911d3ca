#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/update/tool_runner.h"

namespace velmora::testing {

// A tool runner that expects exactly the calls it was given, in order. Each expected call
// answers with its scripted run (and may act first, as an attach lays out a mount tree); any
// other call fails the test and answers as a failed tool.
class ScriptedToolRunner final : public ToolRunner {
 public:
  struct Call {
    std::string path;
    std::vector<std::string> arguments;
    std::function<ToolRun()> answer;
  };

  void expect(Call call) { expected_.push_back(std::move(call)); }
  bool finished() const { return expected_.empty(); }
  const std::vector<std::string>& made() const { return made_; }

  ToolRun run(const std::string& path, const std::vector<std::string>& arguments) override {
    std::string described = path;
    for (const std::string& argument : arguments) described += " [" + argument + "]";
    made_.push_back(described);
    if (expected_.empty()) {
      ADD_FAILURE() << "unexpected call: " << described;
      return ToolRun{1, "", false};
    }
    Call next = std::move(expected_.front());
    expected_.pop_front();
    if (next.path != path || next.arguments != arguments) {
      std::string wanted = next.path;
      for (const std::string& argument : next.arguments) wanted += " [" + argument + "]";
      ADD_FAILURE() << "unexpected call: " << described << "\n  expected: " << wanted;
      return ToolRun{1, "", false};
    }
    return next.answer();
  }

 private:
  std::deque<Call> expected_;
  std::vector<std::string> made_;
};

inline std::function<ToolRun()> answers(std::optional<int> status, std::string output) {
  return [=] { return ToolRun{status, output, false}; };
}

}  // namespace velmora::testing
