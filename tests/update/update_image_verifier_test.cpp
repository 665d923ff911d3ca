// The image verification over a scripted tool runner: the tools' output parsing, the order of
// every check, each check's failure, and the detach after every failure once the image is
// attached. The attach lays a fake mount tree in a temporary folder.
#include <plist/plist.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <variant>

#include <velmora/build_settings.h>

#include "core/update/update_file_system.h"
#include "core/update/update_image_verifier.h"
#include "scripted_tool_runner.h"
#include "update_test_support.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::answers;
using testing::Outcome;
using testing::outcomeName;
using testing::outcomeOf;
using testing::ScriptedToolRunner;

// Ten upper-case letters and digits, the form that the parsing cases below depart from one way at
// a time.
constexpr const char* kTeam = "ABCDE12345";

// Imitates what codesign writes for a signed bundle. The team stands both in the first authority
// line and in the TeamIdentifier line, and the authority can be swapped to imitate another kind of
// certificate.
std::string codesignDisplay(const std::string& team,
                            const std::string& authority = "Developer ID Application") {
  return "Executable=/Volumes/Velmora Pro.app/Contents/MacOS/Velmora Pro\n"
         "Identifier=" + std::string(build::appID) + "\nFormat=app bundle with Mach-O universal\n"
         "Authority=" + authority + ": Velmora Medya (" + team + ")\n"
         "Authority=Developer ID Certification Authority\nAuthority=Apple Root CA\n"
         "TeamIdentifier=" + team + "\nSealed Resources version=2 rules=13 files=120\n";
}

// A case without a team expects updateUnavailable, so one field gives both the expected outcome
// and the expected value.
TEST(TeamIdentifier, FromCodesignOutput) {
  // Put in front of most of the bad team lines, so that those cases fail for the team line and not
  // for a missing Developer ID authority.
  const std::string authority = "Authority=Developer ID Application: Velmora Medya (ABCDE12345)\n";
  struct Case {
    const char* name;
    std::string output;
    std::optional<std::string> team;
  };
  // Two things are needed together: a Developer ID Application authority and a team of exactly ten
  // upper-case letters or digits filling the rest of its line. Their order is free, as the
  // team-first case shows, but the first TeamIdentifier line decides, so a good second one does
  // not help.
  const std::vector<Case> cases = {
      {"Developer ID signature", codesignDisplay(kTeam), kTeam},
      {"empty lines and team first", "\n\nTeamIdentifier=0123456789\n\n" + authority,
       "0123456789"},
      {"no line feed at the end", authority + "TeamIdentifier=ABCDE12345", "ABCDE12345"},
      {"ad-hoc signature with a team line", "Signature=adhoc\nTeamIdentifier=ABCDE12345\n",
       std::nullopt},
      {"another kind of certificate", codesignDisplay(kTeam, "Apple Development"), std::nullopt},
      {"team not set", authority + "TeamIdentifier=not set\n", std::nullopt},
      {"lower-case team", authority + "TeamIdentifier=abcde12345\n", std::nullopt},
      {"nine characters", authority + "TeamIdentifier=ABCDE1234\n", std::nullopt},
      {"eleven characters", authority + "TeamIdentifier=ABCDE123456\n", std::nullopt},
      {"carriage return after the team", authority + "TeamIdentifier=ABCDE12345\r\n",
       std::nullopt},
      {"a later good line cannot mend the first",
       authority + "TeamIdentifier=bad\nTeamIdentifier=ABCDE12345\n", std::nullopt},
      {"indented team line only", authority + " TeamIdentifier=ABCDE12345\n", std::nullopt},
      {"no team line", authority, std::nullopt},
      {"empty output", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the lambda so that it stays empty when teamIdentifier throws, which the
    // last expectation then compares with the case.
    std::optional<std::string> team;
    const Outcome outcome =
        outcomeOf([&] { team = UpdateImageVerifier::teamIdentifier(c.output); });
    EXPECT_EQ(outcomeName(outcome),
              outcomeName(c.team ? Outcome::passes : Outcome::updateUnavailable));
    EXPECT_EQ(team, c.team);
  }
}

// Checks the rules runTool lays over a finished run, with the run handed over ready-made. The path
// is only compared by the scripted runner and nothing is started.
TEST(RunTool, StatusAndOutputRules) {
  struct Case {
    const char* name;
    ToolRun run;
    std::optional<std::string> output;
  };
  // The size limit and the overflow flag are tested apart: 65,536 bytes fail with the flag off,
  // and 10 bytes fail with it on. In the last case the byte FF becomes EF BF BD, the UTF-8 form of
  // U+FFFD. Its literals are split because b is a hexadecimal digit and would otherwise be read as
  // part of the escape.
  const std::vector<Case> cases = {
      {"status 0", {0, "fine\n", false}, "fine\n"},
      {"status 1", {1, "no", false}, std::nullopt},
      {"ended by a signal (the watchdog)", {std::nullopt, "", false}, std::nullopt},
      {"65,535 bytes", {0, std::string(65'535, 'x'), false}, std::string(65'535, 'x')},
      {"65,536 bytes", {0, std::string(65'536, 'x'), false}, std::nullopt},
      {"overflow reported by the runner", {0, std::string(10, 'x'), true}, std::nullopt},
      {"ill-formed UTF-8 replaced", {0, "a\xFF" "b", false}, "a\xEF\xBF\xBD" "b"},
  };
  testing::FakeUpdatePlatform platform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedToolRunner tools;
    // The answer refers to the loop's case, which is still alive when runTool asks for it a few
    // lines below.
    tools.expect({"/usr/bin/true", {"x"}, [&] { return c.run; }});
    UpdateImageVerifier verifier(tools, platform, systemUpdateFileSystem());
    std::optional<std::string> output;
    const Outcome outcome = outcomeOf([&] { output = verifier.runTool("/usr/bin/true", {"x"}); });
    EXPECT_EQ(outcomeName(outcome),
              outcomeName(c.output ? Outcome::passes : Outcome::updateUnavailable));
    EXPECT_EQ(output, c.output);
  }
}

// --- The verification sequence -------------------------------------------------------------

using PlistValue = std::variant<std::string, std::uint64_t>;

// The defaults describe a bundle that passes every check, and a scenario changes the one part it
// is about. The version and build entries have to agree with the fixture's descriptor, 2.4.0 and
// 240.
struct MountTree {
  // The first two forms hold the same entries in different encodings, garbage ignores the entries,
  // and link puts a good list behind a symbolic link.
  enum class PlistForm { xml, binary, garbage, link };
  std::string applicationFolder = "Velmora Pro.app";
  PlistForm form = PlistForm::xml;
  // The values are variants because one scenario stores the build as an integer, which must be
  // refused although its number is right.
  std::map<std::string, PlistValue> entries = {
      {"CFBundleIdentifier", std::string(build::appID)},
      {"CFBundleShortVersionString", std::string("2.4.0")},
      {"CFBundleVersion", std::string("240")},
      {"CFBundleExecutable", std::string("Velmora Pro")},
      {"CFBundleName", std::string("Velmora Pro")},
  };
  // Kept apart from the CFBundleExecutable entry, so the list can name a file that is not there.
  // An empty name means that no executable is written.
  std::string executableFile = "Velmora Pro";
  std::string executableBytes = testing::universalExecutable();
};

// Serializes the entries with libplist. Every form but binary comes out as XML, including the list
// behind a link.
std::string plistBytes(const MountTree& tree) {
  plist_t dictionary = plist_new_dict();
  for (const auto& [key, value] : tree.entries) {
    plist_t node = std::holds_alternative<std::string>(value)
                       ? plist_new_string(std::get<std::string>(value).c_str())
                       : plist_new_uint(std::get<std::uint64_t>(value));
    // The dictionary takes over the node, so the single plist_free below releases the whole tree
    // and nodes must not be freed here.
    plist_dict_set_item(dictionary, key.c_str(), node);
  }
  char* raw = nullptr;
  std::uint32_t length = 0;
  std::string bytes;
  if (tree.form == MountTree::PlistForm::binary) {
    plist_to_bin(dictionary, &raw, &length);
    // Copied by length, since a binary property list contains NUL bytes. The library's buffer is
    // released only after the copy.
    bytes.assign(raw, length);
    plist_to_bin_free(raw);
  } else {
    plist_to_xml(dictionary, &raw, &length);
    bytes.assign(raw, length);
    plist_to_xml_free(raw);
  }
  plist_free(dictionary);
  return bytes;
}

// Stands in for the mounted image. It is called from the attach answer, so the tree appears only
// once the verifier has asked for the attach.
void lay(const MountTree& tree, const fs::path& mountPoint) {
  const fs::path contents = mountPoint / tree.applicationFolder / "Contents";
  // Creates the missing parents too, so this works whether or not the mount point folder is
  // already there.
  fs::create_directories(contents / "MacOS");
  switch (tree.form) {
    case MountTree::PlistForm::xml:
    case MountTree::PlistForm::binary:
      testing::writeBytes(contents / "Info.plist", plistBytes(tree));
      break;
    case MountTree::PlistForm::garbage:
      testing::writeBytes(contents / "Info.plist", "not a property list");
      break;
    case MountTree::PlistForm::link:
      // The list behind the link is a good one, so the scenario shows that the link itself is
      // refused, not the content.
      testing::writeBytes(mountPoint / "elsewhere.plist", plistBytes(tree));
      fs::create_symlink(mountPoint / "elsewhere.plist", contents / "Info.plist");
      break;
  }
  if (!tree.executableFile.empty()) {
    testing::writeBytes(contents / "MacOS" / tree.executableFile, tree.executableBytes);
  }
}

// The step numbers of the checks; tool steps run a tool, the others act on files.
enum Step {
  // The numbers are compared, not just told apart: expectCalls and run use them to decide which
  // calls and files to expect. A new step needs a number that matches its place in the sequence.
  ownSignature = 1,
  imageSignature = 2,
  imageTeam = 3,
  notarization = 4,
  mountPoint = 5,
  attach = 6,
  infoPlist = 7,
  identity = 8,
  applicationTeam = 9,
  applicationSignature = 10,
  applicationAssessment = 11,
  executable = 12,
  // As the highest number it also serves as the value for scenarios where no check fails.
  detach = 13,
};

// One failure, or one pass, of the sequence. The change edits a fresh default script before
// anything runs, and may be left empty. In failsAt only the tool calls count, so a failure in a
// file step can be given as the nearest tool step before it.
struct Scenario {
  const char* name;
  Step failsAt;  // detach: every check passes
  Outcome expected;
  std::function<void(struct Script&)> change = {};
};

// What the tools answer and what the attach lays out.
struct Script {
  // Laid out by the attach answer, so changes to it must be made before the verifier runs.
  MountTree tree;
  bool mountPointTaken = false;
  // Holds entries for tool steps only. Looking up a file step such as mountPoint with at() would
  // throw.
  std::map<Step, std::function<ToolRun()>> answers;
};

// Runs the whole verification against a scripted runner and a temporary folder. Each test either
// goes through run or sets up a runner by hand for cases that do not fit a scenario.
class VerificationSequence : public ::testing::Test {
 protected:
  // Must stay the first member: the paths below are built from it, and members are initialized in
  // the order of their declaration.
  testing::TemporaryFolder folder;
  fs::path image = folder / "Velmora-Pro-2.4.0-macos-universal.dmg";
  // The name is part of what is tested, because the expected attach and detach calls carry this
  // exact path next to the image.
  fs::path mount = folder / "VerifiedImage";
  fs::path application = mount / "Velmora Pro.app";
  testing::FakeUpdatePlatform platform;
  // The identifier, version and build here are what the identity scenarios depart from in the
  // mounted Info.plist.
  NativeUpdateDescriptor descriptor{build::appID, "2.4.0", 240, "13.0", {"arm64", "x86_64"},
                                    "https://example/x.dmg", std::string(64, 'a'), 5, "notes"};

  // The image need not be a real disk image, since only scripted tools are given its path.
  void SetUp() override { testing::writeBytes(image, "image"); }

  // Gives each tool step an answer that lets its check pass. It is a member because some answers
  // quote the path of this test's image.
  Script defaultScript() {
    Script script;
    script.answers = {
        {ownSignature, answers(0, codesignDisplay(kTeam))},
        {imageSignature, answers(0, image.string() + ": valid on disk\n")},
        {imageTeam, answers(0, codesignDisplay(kTeam))},
        {notarization, answers(0, image.string() +
                                      ": accepted\nsource=Notarized Developer ID\n"
                                      "origin=Developer ID Application: Velmora Medya\n")},
        {attach, answers(0, "/dev/disk4\tGUID_partition_scheme\n")},
        {applicationTeam, answers(0, codesignDisplay(kTeam))},
        {applicationSignature, answers(0, "")},
        {applicationAssessment, answers(0, "accepted\nsource=Notarized Developer ID\n")},
        {detach, answers(0, "\"disk4\" ejected.\n")},
    };
    return script;
  }

  // Expects the tool calls that run up to `failsAt` and, once attached, the detach.
  void expectCalls(ScriptedToolRunner& tools, Script& script, Step failsAt) {
    // Needs a bundle in the platform, so a test that resets it cannot use this helper.
    const std::string bundle = platform.bundle->string();
    // Listed in the order in which the verifier must make them, which the runner enforces. The
    // empty answers are filled in by the loop below.
    const std::vector<std::pair<Step, ScriptedToolRunner::Call>> calls = {
        {ownSignature, {"/usr/bin/codesign", {"-d", "--verbose=4", bundle}, {}}},
        {imageSignature, {"/usr/bin/codesign", {"--verify", "--strict", image}, {}}},
        {imageTeam, {"/usr/bin/codesign", {"-d", "--verbose=4", image}, {}}},
        {notarization,
         {"/usr/sbin/spctl",
          {"--assess", "--type", "open", "--context", "context:primary-signature", "-vv", image},
          {}}},
        {attach,
         {"/usr/bin/hdiutil",
          {"attach", "-readonly", "-nobrowse", "-mountpoint", mount, image},
          {}}},
        {applicationTeam, {"/usr/bin/codesign", {"-d", "--verbose=4", application}, {}}},
        {applicationSignature,
         {"/usr/bin/codesign", {"--verify", "--deep", "--strict", application}, {}}},
        {applicationAssessment,
         {"/usr/sbin/spctl", {"--assess", "--type", "execute", "-vv", application}, {}}},
    };
    // Taken by copy because the list is const and the call is changed and then moved away.
    for (auto [step, call] : calls) {
      // The failing step's own call is still expected, hence > and not >=. With failsAt at
      // identity (8), steps 1 to 4 and the attach are expected, and nothing from applicationTeam
      // (9) on.
      if (step > failsAt) break;
      call.answer = script.answers.at(step);
      if (step == attach) {
        // The old answer is copied into the capture before it is replaced, so the wrapper calls
        // the scripted answer and not itself. The script is held by reference and must outlive the
        // verification.
        call.answer = [this, &script, answer = call.answer] {
          lay(script.tree, mount);
          return answer();
        };
      }
      tools.expect(std::move(call));
    }
    // A failed attach leaves nothing to detach, so failsAt at attach (6) expects no such call,
    // while every later failure does.
    if (failsAt > attach) {
      tools.expect({"/usr/bin/hdiutil", {"detach", mount}, script.answers.at(detach)});
    }
  }

  // Plays one scenario and then checks three things besides the outcome: no expected call was left
  // out, nothing was opened, and the folder holds just the expected names. The mount folder stays
  // behind, so a caller must remove it before the next run.
  void run(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    Script script = defaultScript();
    // Comes before expectCalls, which copies the answers out of the script. A later change to them
    // would have no effect.
    if (scenario.change) scenario.change(script);
    // A plain file at the mount path is enough to make it count as taken.
    if (script.mountPointTaken) testing::writeBytes(mount, "taken");
    ScriptedToolRunner tools;
    expectCalls(tools, script, scenario.failsAt);
    UpdateImageVerifier verifier(tools, platform, systemUpdateFileSystem());
    EXPECT_EQ(outcomeName(outcomeOf([&] { verifier.verifyUpdate(image, descriptor); })),
              outcomeName(scenario.expected));
    // The runner itself reports extra or wrong calls, but a call that was never made shows up only
    // here. This is what proves the detach after a failure.
    EXPECT_TRUE(tools.finished()) << "calls that were expected but not made";
    EXPECT_TRUE(platform.opened.empty()) << "verification never opens the image";
    // Nothing is written beside the image but the mount point (made from step 5 on).
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // The second part covers the scenario with the path already taken: it is entered as
    // notarization (4), which is below mountPoint (5), yet the file is there.
    const bool made = scenario.failsAt > mountPoint || script.mountPointTaken;
    std::vector<std::string> expected = {image.filename().string()};
    if (made) expected.push_back("VerifiedImage");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
};

// Makes a change that replaces the answer of one step. The values are captured by copy because the
// change runs after this function has returned.
std::function<void(Script&)> answering(Step step, std::optional<int> status, std::string output) {
  return [=](Script& script) { script.answers[step] = answers(status, output); };
}

// Does the same for the mount tree, leaving all the tools' answers as they are.
std::function<void(Script&)> withTree(std::function<void(MountTree&)> change) {
  return [=](Script& script) { change(script.tree); };
}

TEST_F(VerificationSequence, EveryCheckPasses) {
  run({"xml property list", detach, Outcome::passes});
  // Without this the next run would find its mount point already there and end in fileError.
  fs::remove_all(mount);
  run({"binary property list", detach, Outcome::passes,
       withTree([](MountTree& t) { t.form = MountTree::PlistForm::binary; })});
  fs::remove_all(mount);
  // The outcome is settled before the detach, so its status 1 must not turn a verified image into
  // a failure.
  run({"a failed detach after success changes nothing", detach, Outcome::passes,
       answering(detach, 1, "hdiutil: couldn't eject")});
}

// Each scenario spoils one thing and expects the calls to stop there. Since no tool runs between
// the attach and applicationTeam, failures of the Info.plist and of the identity are both entered
// as identity.
TEST_F(VerificationSequence, EachCheckFails) {
  // Exit status and text are checked separately for the notarization: status 0 with the wrong
  // source fails, and so does status 3 with the right one. Version and build are compared as
  // written, so 2.4 does not equal 2.4.0 and 0240 does not equal 240. The executable scenarios get
  // past every signature check first, which is why they expect all the tool calls.
  const std::vector<Scenario> scenarios = {
      {"own application not signed with Developer ID", ownSignature, Outcome::updateUnavailable,
       answering(ownSignature, 0, "Signature=adhoc\nTeamIdentifier=not set\n")},
      {"own signature unreadable", ownSignature, Outcome::updateUnavailable,
       answering(ownSignature, 1, "code object is not signed at all\n")},
      {"image signature invalid", imageSignature, Outcome::updateUnavailable,
       answering(imageSignature, 1, "a sealed resource is missing or invalid\n")},
      {"image check stopped by the watchdog", imageSignature, Outcome::updateUnavailable,
       answering(imageSignature, std::nullopt, "")},
      {"image signed by another team", imageTeam, Outcome::updateUnavailable,
       answering(imageTeam, 0, codesignDisplay("ZZZZZ99999"))},
      {"image not notarized", notarization, Outcome::updateUnavailable,
       answering(notarization, 0, "accepted\nsource=Developer ID\n")},
      {"notarization assessment rejected", notarization, Outcome::updateUnavailable,
       answering(notarization, 3, "rejected\nsource=Notarized Developer ID\n")},
      {"mount point already there", notarization, Outcome::fileError,
       [](Script& s) { s.mountPointTaken = true; }},
      {"attach fails", attach, Outcome::updateUnavailable,
       answering(attach, 1, "hdiutil: attach failed\n")},
      {"application folder of another name", identity, Outcome::fileError,
       withTree([](MountTree& t) { t.applicationFolder = "Velmora.app"; })},
      {"Info.plist not a property list", identity, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.form = MountTree::PlistForm::garbage; })},
      {"Info.plist a symbolic link", identity, Outcome::invalidData,
       withTree([](MountTree& t) { t.form = MountTree::PlistForm::link; })},
      {"another identifier", identity, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.entries["CFBundleIdentifier"] = std::string("tv.other"); })},
      {"identifier missing", identity, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.entries.erase("CFBundleIdentifier"); })},
      {"version 2.4 against 2.4.0", identity, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.entries["CFBundleShortVersionString"] = std::string("2.4"); })},
      {"build 0240 against 240", identity, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.entries["CFBundleVersion"] = std::string("0240"); })},
      {"build as a number", identity, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.entries["CFBundleVersion"] = std::uint64_t{240}; })},
      {"application signed by another team", applicationTeam, Outcome::updateUnavailable,
       answering(applicationTeam, 0, codesignDisplay("ZZZZZ99999"))},
      {"application signature invalid", applicationSignature, Outcome::updateUnavailable,
       answering(applicationSignature, 1, "nested code is modified or invalid\n")},
      {"application assessment rejected", applicationAssessment, Outcome::updateUnavailable,
       answering(applicationAssessment, 3, "rejected\n")},
      {"executable name with a slash", executable, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.entries["CFBundleExecutable"] = std::string("../x"); })},
      {"executable name missing", executable, Outcome::updateUnavailable,
       withTree([](MountTree& t) { t.entries.erase("CFBundleExecutable"); })},
      {"executable file missing", executable, Outcome::fileError,
       withTree([](MountTree& t) { t.executableFile.clear(); })},
      {"executable with only an arm64 slice", executable, Outcome::invalidData,
       withTree([](MountTree& t) {
         // The header is well formed and has two slices, so what is missing is x86_64 alone.
         t.executableBytes = testing::fatHeader(
             0xCAFEBABE, {{testing::kCPUTypeARM64, 4096, 4096}, {testing::kCPUTypeI386, 8192, 4096}});
         // Pads the file beyond 12,288, where the second slice ends, so that the slices do not
         // fail for lying outside it.
         t.executableBytes.resize(16'384);
       })},
  };
  for (const Scenario& scenario : scenarios) {
    run(scenario);
    // Clears the folder, or the plain file of the taken scenario, and does nothing for scenarios
    // that ended before a mount point was made.
    fs::remove_all(mount);
  }
}

// A tool that cannot be started is a different outcome from one that fails, so the error has to
// come through unchanged. The detach is the exception, because there it is ignored.
TEST_F(VerificationSequence, LaunchErrorsPassOnAndDetachIgnoresThem) {
  ScriptedToolRunner tools;
  // The lambda states its return type because its body only throws. Without it the type would be
  // void and would not fit the answer.
  tools.expect({"/usr/bin/codesign", {"-d", "--verbose=4", platform.bundle->string()},
                []() -> ToolRun { throw ToolLaunchError("No such file or directory"); }});
  UpdateImageVerifier verifier(tools, platform, systemUpdateFileSystem());
  EXPECT_EQ(outcomeName(outcomeOf([&] { verifier.verifyUpdate(image, descriptor); })),
            outcomeName(Outcome::launchError));

  Script script = defaultScript();
  // Every check passes here and only the detach cannot be launched, so the expected result is
  // still a pass.
  script.answers[detach] = []() -> ToolRun { throw ToolLaunchError("gone"); };
  // A fresh runner, so that the records of the first half do not mix with the full sequence
  // expected now.
  ScriptedToolRunner again;
  expectCalls(again, script, detach);
  UpdateImageVerifier second(again, platform, systemUpdateFileSystem());
  EXPECT_EQ(outcomeName(outcomeOf([&] { second.verifyUpdate(image, descriptor); })),
            outcomeName(Outcome::passes));
  // Shows that the detach was really tried and its error swallowed, not that the call was skipped.
  EXPECT_TRUE(again.finished());
}

// The running application's own signature is the first step, so without a bundle the verification
// must stop before any tool is called.
TEST_F(VerificationSequence, WithoutASignedBundleNoToolRuns) {
  platform.bundle.reset();
  ScriptedToolRunner tools;  // expects nothing
  UpdateImageVerifier verifier(tools, platform, systemUpdateFileSystem());
  EXPECT_EQ(outcomeName(outcomeOf([&] { verifier.verifyUpdate(image, descriptor); })),
            outcomeName(Outcome::updateUnavailable));
  // Looks at the recorded calls directly, since the same outcome could also follow from a tool
  // that ran and failed.
  EXPECT_TRUE(tools.made().empty());
}

}  // namespace
}  // namespace velmora
