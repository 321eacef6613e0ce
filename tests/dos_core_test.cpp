// The DOS command interpreter's rules that hold on every system: how a command
// line is taken apart, and the words its outcome gives, which reach a failed
// job's notice the same wherever the program runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/outcome_words.hpp"
#include "platform/dos/parse_command_line.hpp"
#include "platform/faces/failure.hpp"

namespace platform {
namespace {

// A good line must give exactly these words and redirections, and a malformed one must give no
// result at all.
TEST(ParseCommandLineTest, WordsAndRedirections) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
    // An absent redirection is nullopt, which is distinct from an empty name.
    std::optional<std::string> input;
    std::optional<std::string> output;
  };
  // Quotes may open inside a word and are dropped: a"b <|> c"d becomes the one word ab <|> cd, its
  // blanks and signs kept as text. A pair with nothing between still makes a word, so p "" has
  // two. An empty line parses well and has none.
  const Case cases[] = {
      {"d.exe sim2.air<ff >nul", {"d.exe", "sim2.air"}, "ff", "nul"},
      {"Copy tintbay.ovl d.exe >nul", {"Copy", "tintbay.ovl", "d.exe"}, std::nullopt, "nul"},
      {"  a   b\tc  ", {"a", "b", "c"}, std::nullopt, std::nullopt},
      {"prog < in > out arg", {"prog", "arg"}, "in", "out"},
      {"prog $(x);`y`&z", {"prog", "$(x);`y`&z"}, std::nullopt, std::nullopt},
      {"Copy \"/my tools/t.ovl\" d.exe >nul", {"Copy", "/my tools/t.ovl", "d.exe"}, std::nullopt, "nul"},
      {"p a\"b <|> c\"d <\"in put\"", {"p", "ab <|> cd"}, "in put", std::nullopt},
      {"p \"\"", {"p", ""}, std::nullopt, std::nullopt},
      {"", {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = ParseCommandLine(c.line);
    // This has to be an ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->words, c.words);
    EXPECT_EQ(parsed->input, c.input);
    EXPECT_EQ(parsed->output, c.output);
  }
  // Refused are a redirection without a name, whether the line ends or another sign follows, a
  // pipe outside quotes, and a quote left open.
  for (const char* bad : {"prog <", "prog > ", "a | b", "prog < > x", "Copy \"a b d.exe"}) {
    EXPECT_FALSE(ParseCommandLine(bad)) << bad;
  }
}

TEST(OutcomeWordsTest, AProgramThatFailedIsNamedByItsLastLineElseByItsStatus) {
  struct Case {
    const char* name;
    std::string errors;
    const char* reason;
  };
  const Case cases[] = {
      {"nothing written", "", "d.exe ended: status 3"},
      {"blank lines only", "\r\n  \r\n", "d.exe ended: status 3"},
      {"the last line", "d.exe: sim2.air: line 1: unknown command\nd.exe: sim2.air: disk full\r\n",
       "d.exe: sim2.air: disk full"},
      {"a last line without its end", "first\nlast", "last"},
      {"far more than is kept", std::string(100000, 'x') + "\nthe last words\n", "the last words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorTail tail;
    // In pieces as a pipe gives them, a line end split from its line.
    for (std::size_t at = 0; at < c.errors.size(); at += 1000)
      tail.Append(std::string_view(c.errors).substr(at, 1000));
    const CommandOutcome ended = ProgramEnded("d.exe", 3, tail);
    EXPECT_FALSE(ended.succeeded);
    EXPECT_EQ(ended.exit_status, 3);
    EXPECT_EQ(ended.reason, c.reason);
  }
  ErrorTail nothing;
  // Every status whole, its number last: 127 is no 12.
  for (const int status : {127, 255}) {
    const std::string reason = ProgramEnded("d.exe", status, nothing).reason;
    EXPECT_EQ(reason, "d.exe ended: status " + std::to_string(status));
  }
  EXPECT_EQ(ProgramStopped("d.exe", 9, nothing).reason, "d.exe: stopped by signal 9");
  EXPECT_EQ(ProgramStopped("d.exe", 9, nothing).exit_status, std::nullopt) << "no status of its own";
  const CommandOutcome succeeded = ProgramEnded("d.exe", 0, nothing);
  EXPECT_TRUE(succeeded.succeeded);
  EXPECT_EQ(succeeded.exit_status, 0);
}

// The limit counts characters, as the interpreter's line holds them, not the
// bytes of their UTF-8; a byte of no character counts as one. The refusal names
// the line by its first 20 characters, none of them cut.
TEST(ParseCommandLineTest, TheLengthLimitCountsCharacters) {
  auto refusal = [](const std::string& line) -> std::optional<std::string> {
    try {
      ThrowIfTooLong(line);
    } catch (const PlatformFailure& failure) {
      return failure.subject();
    }
    return std::nullopt;
  };
  std::string longest;
  for (int i = 0; i < 31; ++i) longest += "\xe2\x82\xac\xc3\xbc\xf0\x9f\x9b\xa9o";  // "€ü🛩o", 10 bytes
  EXPECT_EQ(refusal(longest), std::nullopt) << "124 characters in 310 bytes";
  EXPECT_EQ(refusal(std::string(124, 'a')), std::nullopt);
  EXPECT_EQ(refusal(std::string(124, '\xff')), std::nullopt);
  EXPECT_EQ(refusal(std::string(125, '\xff')), std::string(20, '\xff') + "...");
  std::string first_twenty;
  for (int i = 0; i < 5; ++i) first_twenty += "\xe2\x82\xac\xc3\xbc\xf0\x9f\x9b\xa9o";
  EXPECT_EQ(refusal(longest + "\xc3\xbc"), first_twenty + "...");
}

// The second argument holds the characters that end a directory part. A name with none of them
// gets "here"; any other is cut down to what follows the last one. With the colon among them,
// C:tintbay.ovl counts as a path, though it has no slash.
TEST(OutcomeWordsTest, AMissingCopySourceIsNamedByItsFileName) {
  EXPECT_EQ(SourceNotFound("tintbay.ovl", "/"), "tintbay.ovl not found here");
  EXPECT_EQ(SourceNotFound("/gone/my tools/tintbay.ovl", "/"), "tintbay.ovl not found");
  EXPECT_EQ(SourceNotFound("C:\\no such\\tintbay.ovl", "\\/:"), "tintbay.ovl not found");
  EXPECT_EQ(SourceNotFound("C:tintbay.ovl", "\\/:"), "tintbay.ovl not found") << "another drive's folder";
  // NotRun passes the message on unchanged as the reason.
  EXPECT_EQ(NotRun(NotFound("d.exe")).reason, "d.exe not found");
}

}  // namespace
}  // namespace platform
