// The patcher's core, in memory: the byte each command changes and nothing else,
// bad input that is marked and passed over, bounded lines, and its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base_support.hpp"
#include "catalogue/aircraft_catalogue.hpp"
#include "patcher/contract.hpp"
#include "patcher/debug_commands.hpp"
#include "patcher/line_reader.hpp"
#include "patcher/patcher.hpp"
#include "platform/fakes/fake_byte_files.hpp"
#include "platform/fakes/fake_streams.hpp"

namespace patcher {
namespace {

using platform::FileError;
using platform::fake::FakeByteFiles;
using platform::fake::FakeInput;
using platform::fake::FakeOutput;

// A small aircraft-like file: 512 bytes, byte i holding i * 7 + 3.
std::string Aircraft(std::size_t size = 512) {
  // The multiplier 7 is odd, so 256 bytes in a row are all different and the pattern starts again
  // at offset 0x100. Offset 0xAE, which most scripts patch, holds 174 * 7 + 3 = 1221, cut to 0xC5,
  // so entering 05 there is a real change.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

// What one run leaves behind: the exit status, the text on standard output and the text on the
// error stream. The two streams are kept apart because the tests expect DEBUG's words on the first
// and the exact reason on the second.
struct PatchRun {
  int status;
  std::string out;
  std::string errors;
};

// Runs the whole patcher in memory under the program name "d.exe", which starts its error lines.
// The caller keeps the files and the input, so it can set failures beforehand and look at the
// recorded writes afterwards. Only standard output is made to fail by output_fails; the error
// stream still works, so the complaint about the lost output can be checked.
PatchRun RunOn(FakeByteFiles& files, FakeInput& input, const std::vector<std::string_view>& arguments,
               bool output_fails = false) {
  FakeOutput out;
  FakeOutput errors;
  out.fail = output_fails;
  const std::vector<base::Text> words(arguments.begin(), arguments.end());
  const int status = RunPatcher("d.exe", words, files, input, out, errors);
  return {status, out.text, errors.text};
}

// The usual run: one file name as the only argument and the script as the whole input, with no
// failing stream. Tests that set the size of a read, a failing stream or other arguments call
// RunOn themselves.
PatchRun Patch(FakeByteFiles& files, const std::string& file, const std::string& script) {
  FakeInput input(script);
  return RunOn(files, input, {file});
}

// ParseCommand works on one line alone, with no file and no state, so an address is checked here
// only for its form. Whether it lies in the file is known later, when the patcher carries the
// command out.
TEST(ParseCommandTest, TheFormsOfEachCommand) {
  struct Case {
    const char* line;
    unsigned address;
    std::vector<std::uint8_t> values;  // empty: values on the next line
  };
  // The address may follow the letter with or without a blank, in either case and without its
  // leading zero. Values may be parted by blanks or commas, and quoted text stands for the codes
  // of its characters, so 'Hi' 0 gives three bytes.
  for (const Case& c : {Case{"e01ae", 0x1AE, {}}, Case{"E 01AE", 0x1AE, {}}, Case{"e1ae", 0x1AE, {}},
                        Case{"  e 100 05 0D", 0x100, {0x05, 0x0D}}, Case{"e100,5,ff", 0x100, {0x05, 0xFF}},
                        Case{"e 100 'Hi' 0", 0x100, {'H', 'i', 0}}}) {
    SCOPED_TRACE(c.line);
    const Command command = ParseCommand(c.line);
    ASSERT_EQ(command.kind, Command::Kind::Enter);
    EXPECT_EQ(command.address, c.address);
    // An e without a list must give no list at all rather than an empty one: that is what tells
    // the patcher to take the next line as the values.
    EXPECT_EQ(command.values.has_value(), !c.values.empty());
    if (command.values) {
      EXPECT_EQ(*command.values, c.values);
    }
  }
  EXPECT_EQ(ParseCommand("W").kind, Command::Kind::Write);
  EXPECT_EQ(ParseCommand(" q ").kind, Command::Kind::Quit);
  EXPECT_EQ(ParseCommand("   ").kind, Command::Kind::None);
  EXPECT_EQ(ParseCommand("d").kind, Command::Kind::Dump);
  EXPECT_FALSE(ParseCommand("d").address) << "on from the last dump";
  EXPECT_EQ(ParseCommand("d 1a0").kind, Command::Kind::Dump);
  EXPECT_EQ(ParseCommand("d 1a0").address, 0x1A0);
  // The column counts from 0 and is where the fault begins. In "e01ae 123" the value starts at
  // column 6; in a bare "e" the address is missing at column 1, just past the end of the line.
  struct Bad {
    const char* line;
    std::size_t column;
    Error error;
  };
  // Whole words are judged, not their good beginnings: "123" is no value although "12" would be,
  // and "e12345" is no address although "1234" would be. The column is the start of the bad word,
  // so "d 1g" gives 2, not the 3 of the letter g.
  for (const Bad& c : {Bad{"x", 0, Error::UnknownCommand}, Bad{"e", 1, Error::BadAddress},
                       Bad{"ezz", 1, Error::BadAddress}, Bad{"e12345", 1, Error::BadAddress},
                       Bad{"w 100", 2, Error::TextAfterCommand}, Bad{"e01ae 123", 6, Error::BadValue},
                       Bad{"e01ae zz", 6, Error::BadValue}, Bad{"e01ae '05", 6, Error::BadValue},
                       Bad{"q now", 2, Error::TextAfterCommand}, Bad{"d 1g", 2, Error::BadAddress}}) {
    SCOPED_TRACE(c.line);
    const Command command = ParseCommand(c.line);
    ASSERT_EQ(command.kind, Command::Kind::Bad);
    EXPECT_EQ(command.column, c.column);
    EXPECT_EQ(command.error, c.error);
  }
}

// Takes each address from the catalogue itself, so an entry whose address falls outside a 512-byte
// file, or is not written as a valid e command, fails here.
TEST(PatcherTest, EveryCatalogueAddressChangesExactlyItsByte) {
  const std::string original = Aircraft();
  for (const catalogue::AircraftEntry& aircraft : catalogue::kAircraftCatalogue) {
    for (const catalogue::PartEntry& part : aircraft.parts) {
      // 0d is a carriage return as a byte value: the entry ends on the line end,
      // never on the value.
      for (const char* code : {"00", "05", "0d", "0a", "10"}) {
        SCOPED_TRACE(std::string(part.address_text) + " " + code);
        FakeByteFiles files;
        files.Put("sim1.air", original);
        // The catalogue's text is used unchanged as the command line, and the code follows on a
        // line of its own, so this also exercises the value line.
        const PatchRun run =
            Patch(files, "sim1.air", std::string(part.address_text) + "\r\n" + code + "\r\nw\r\nq\r\n");
        EXPECT_EQ(run.status, 0) << run.errors;
        // The count is in hexadecimal, five digits wide, and is the size of the file, not of the
        // change: 512 bytes are 00200.
        EXPECT_EQ(run.out, "Writing 00200 bytes\n");
        std::string expected = original;
        // The first character is the command letter and the rest is hexadecimal. Addresses start
        // at 0x100 for the first byte of the file, so e01ae means offset 0x1AE - 0x100 = 0xAE.
        const std::size_t offset = std::stoul(std::string(part.address_text.substr(1)), nullptr, 16) - 0x100;
        expected[offset] = static_cast<char>(std::stoul(code, nullptr, 16));
        EXPECT_EQ(files.Text("sim1.air"), expected);
        // Fatal if it fails, because the checks below read writes[0].
        ASSERT_EQ(files.writes.size(), 1u);
        EXPECT_TRUE(files.writes[0].in_place);
        EXPECT_EQ(files.writes[0].changed.first, offset);
        // Exactly one changed byte also needs the pattern to hold something other than the code at
        // that offset; an equal value would leave nothing to write. Keep this in mind when
        // changing the pattern or the list of codes.
        EXPECT_EQ(files.writes[0].changed.count, 1u);
      }
    }
  }
}

// Entered values stay in memory until a w, so a script that ends or quits without one leaves the
// file as it was and still counts as a success.
TEST(PatcherTest, LineEndsCaseAndListsOfBytes) {
  const std::string original = Aircraft();
  struct Case {
    const char* name;
    std::string script;
    // Pairs of file offset and new value, the offset being the script's address less 0x100: e02ff
    // is offset 0x1FF, the last of 512 bytes. An empty list means the file must stay as it was.
    std::vector<std::pair<std::size_t, char>> changes;
  };
  const Case cases[] = {
      {"CR LF line ends", "e01ae\r\n05\r\nw\r\nq\r\n", {{0xAE, 0x05}}},
      {"LF line ends", "e01ae\n05\nw\nq\n", {{0xAE, 0x05}}},
      {"CR line ends", "e01ae\r05\rw\rq\r", {{0xAE, 0x05}}},
      {"upper case", "E01AE\r\n0D\r\nW\r\nQ\r\n", {{0xAE, 0x0D}}},
      {"several values on the value line", "e 1a6\r\n01 02 03\r\nw\r\n", {{0xA6, 1}, {0xA7, 2}, {0xA8, 3}}},
      {"a list on the command line", "e 1a6 0d 0a\r\nw\r\n", {{0xA6, 0x0D}, {0xA7, 0x0A}}},
      {"an empty value line keeps the byte", "e01ae\r\n\r\nw\r\nq\r\n", {}},
      {"no w, no change", "e01ae\r\n05\r\nq\r\n", {}},
      {"nothing after q is done", "e01ae\r\n05\r\nq\r\nw\r\n", {}},
      {"end of input without q", "e01ae\r\n05\r\n", {}},
      {"a last line without a line end", "e01ae\r\n05\r\nw", {{0xAE, 0x05}}},
      {"last byte of the file", "e02ff\r\n77\r\nw\r\n", {{0x1FF, 0x77}}},
  };
  for (const Case& c : cases) {
    // Read whole, and a byte at a time: a CR LF split between two reads is one line end.
    for (const std::size_t piece : {std::size_t{4096}, std::size_t{1}}) {
      SCOPED_TRACE(std::string(c.name) + ", read " + std::to_string(piece) + " at a time");
      FakeByteFiles files;
      files.Put("SIM2.AIR", original);
      FakeInput input(c.script);
      // The most bytes that one read gives. At 1, the CR and the LF of a line end arrive in
      // different reads, and the reader must remember the CR so as not to see an empty line, which
      // would count as a value line that keeps the byte.
      input.piece = piece;
      // The argument is in lower case while the file was stored in upper case, so the name must be
      // found whatever its case.
      const PatchRun run = RunOn(files, input, {"sim2.air"});
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(run.errors, "");
      std::string expected = original;
      for (const auto& [offset, value] : c.changes) expected[offset] = value;
      EXPECT_EQ(files.Text("SIM2.AIR"), expected);
      // Writing under the name as typed would have left a second entry, "sim2.air", beside the
      // first.
      EXPECT_EQ(files.files.size(), 1u) << "the file keeps its name";
    }
  }
}

// In most rows a w follows the fault, so an unchanged file shows that the bad entry left nothing
// behind in memory. The list that starts at the last byte and runs past it is refused as a whole:
// its first value, which would have fitted, is not entered either.
TEST(PatcherTest, BadInputIsMarkedAndPassedOver) {
  const std::string original = Aircraft();
  struct Case {
    const char* name;
    std::string script;
    const char* error_line;
    int status;
  };
  // Lines count from 1 and value lines count too. A fault in a value is told at the value's line,
  // but a bad address at the line of the e. After an e without values the next line is always its
  // value line, so a "w" there is a bad value and not a command.
  const Case cases[] = {
      {"unknown command", "x 01ae\r\nw\r\nq\r\n", "d.exe: sim2.air: line 1: unknown command\n", 14},
      {"bad hexadecimal value", "e01ae\r\nzz\r\nw\r\nq\r\n",
       "d.exe: sim2.air: line 2: bad hexadecimal value\n", 16},
      {"three digits", "e01ae\r\n123\r\nw\r\nq\r\n", "d.exe: sim2.air: line 2: bad hexadecimal value\n", 16},
      {"a command as the value line", "e01ae\r\nw\r\nq\r\n",
       "d.exe: sim2.air: line 2: bad hexadecimal value\n", 16},
      {"below the file", "e00ff\r\n05\r\nw\r\nq\r\n",
       "d.exe: sim2.air: line 1: 00ff-00ff not in 0100-02ff: address outside the file\n", 19},
      {"past the file", "e0300\r\n05\r\nw\r\nq\r\n",
       "d.exe: sim2.air: line 1: 0300-0300 not in 0100-02ff: address outside the file\n", 19},
      {"a list running past the file", "e 2ff 01 02\r\nw\r\n",
       "d.exe: sim2.air: line 1: 02ff-0300 not in 0100-02ff: address outside the file\n", 19},
      {"no value line", "e01ae", "d.exe: sim2.air: line 1: no value line\n", 18},
      {"text after w", "e01ae\r\n05\r\nw now\r\n", "d.exe: sim2.air: line 3: text after command\n", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeByteFiles files;
    files.Put("sim2.air", original);
    const PatchRun run = Patch(files, "sim2.air", c.script);
    EXPECT_EQ(run.status, c.status);
    // For "text after w" this means that the refused w wrote nothing, although the 05 before it
    // was entered properly.
    EXPECT_EQ(files.Text("sim2.air"), original);
    EXPECT_EQ(run.errors, c.error_line);
  }

  // Each command stands alone, as in DEBUG: the commands after a bad one go on.
  FakeByteFiles files;
  files.Put("sim2.air", original);
  const PatchRun run = Patch(files, "sim2.air", "x\r\ne01ae\r\n05\r\nw\r\nq\r\n");
  EXPECT_EQ(run.status, 14) << "the bad command's reason, though the rest went well";
  // The refused line is echoed, then the mark stands under the column of the fault, here column 0.
  // The value and the quit print nothing.
  EXPECT_EQ(run.out, "x\n^ Error\nWriting 00200 bytes\n") << "DEBUG's mark under the fault";
  EXPECT_EQ(files.Text("sim2.air")[0xAE], 0x05);
}

// The exit status tells the program that ran the patcher why it changed nothing,
// without reading its error line: the reason of the last failure. The usage
// lists every status with the words of its reason.
TEST(PatcherTest, TheExitStatusIsTheReasonOfTheLastFailure) {
  // The same two faults in both orders: 16 is the bad value and 14 the unknown command. Only the
  // later one counts, so neither the first fault nor the larger number wins.
  for (const auto& [script, status] :
       {std::pair{"x\r\ne01ae\r\nzz\r\nw\r\n", 16}, std::pair{"e01ae\r\nzz\r\nx\r\nw\r\n", 14}}) {
    SCOPED_TRACE(script);
    FakeByteFiles files;
    files.Put("sim2.air", Aircraft());
    EXPECT_EQ(Patch(files, "sim2.air", script).status, status);
  }
  FakeByteFiles files;
  FakeInput input("");
  const std::string usage = RunOn(files, input, {"--help"}).out;
  for (const Reason& reason : kReasons) {
    SCOPED_TRACE(reason.words);
    // Appended, not " " + ...: g++ 12 at -O3 takes that for an overlapping copy (-Wrestrict).
    std::string line(1, ' ');
    // Builds the usage's line for a reason, such as " 14  unknown command": one blank, the status,
    // two blanks, the words. A change in the layout of the usage must be made here as well.
    line.append(std::to_string(reason.exit_status)).append("  ").append(std::string(reason.words));
    EXPECT_NE(usage.find(line), std::string::npos);
    // Compares addresses: the lookup must return the entry in kReasons itself, not an equal copy.
    EXPECT_EQ(ReasonOfExitStatus(reason.exit_status), &reason);
  }
  // Statuses that carry no reason from the table: 0 is success, 2 is a wrong command line, and 26
  // is the next number after the last one pinned below.
  for (const int status : {0, 1, 2, 26}) EXPECT_EQ(ReasonOfExitStatus(status), nullptr) << status;
  // A status keeps its meaning from release to release: the reasons added since the
  // first come last.
  EXPECT_EQ(ReasonOf(FileError::CannotWrite).exit_status, 13);
  // These numbers are written out rather than taken from the table, so that putting a new reason
  // in the middle, which would shift the later ones, fails here.
  EXPECT_EQ(ReasonOf(patcher::Error::OutputFailed).exit_status, 22);
  EXPECT_EQ(ReasonOf(FileError::TooManyFiles).exit_status, 23);
  EXPECT_EQ(ReasonOf(FileError::InUse).exit_status, 24);
  EXPECT_EQ(OutOfMemoryReason().exit_status, 25);
}

// A read-only file is never written and never reported as written, whether or not
// its bytes would change.
TEST(PatcherTest, WRefusesAReadOnlyFileEvenWhenItsBytesHoldTheValuesAlready) {
  FakeByteFiles files;
  std::string red = Aircraft();
  // The byte already holds the value that the script enters, so the w has nothing to change. It
  // must report the refusal all the same and not pass as a success.
  red[0xAE] = 0x05;
  files.Put("sim2.air", red);
  files.write_errors["sim2.air"] = FileError::ReadOnly;
  const PatchRun run = Patch(files, "sim2.air", "e01ae\r\n05\r\nw\r\nq\r\n");
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.errors, "d.exe: sim2.air: file is read-only\n");
  EXPECT_TRUE(files.writes.empty());
}

// The file's name comes from outside: its error line shows it as text.
TEST(PatcherTest, AFileNameInAnErrorLineIsEchoedSoThatNoTerminalActsOnIt) {
  // No file is put in, so the run fails at once and the name appears in the error line.
  FakeByteFiles files;
  // The escape character is shown as \e, and the bell and the byte 0xff, which is never valid in
  // UTF-8, as hexadecimal escapes. The printable characters between them stay as they are.
  EXPECT_EQ(Patch(files, "\x1b]2;x\x07\xff.air", "q\r\n").errors,
            "d.exe: \\e]2;x\\x07\\xff.air: file not found\n");
}

TEST(PatcherTest, FilesThatCannotBePatched) {
  const std::string script = "e01ae\r\n05\r\nw\r\nq\r\n";
  // No content means that the file does not exist, while empty content is a file of no bytes; the
  // two give different reasons. The load and write errors are what the fake file system is told to
  // answer.
  struct Case {
    const char* name;
    std::optional<std::string> content;
    std::optional<FileError> load_error;
    std::optional<FileError> write_error;
    const char* out;
    const char* error_line;
    int status;
  };
  // Standard output has only DEBUG's few messages, so "Access denied" covers three different
  // causes; the error line and the status tell them apart. "Writing" comes before the attempt, so
  // it appears with the write errors but not with the load errors.
  const Case cases[] = {
      {"missing", std::nullopt, std::nullopt, std::nullopt, "File not found\n",
       "d.exe: sim2.air: file not found\n", 3},
      {"empty", "", std::nullopt, std::nullopt, "Access denied\n", "d.exe: sim2.air: file is empty\n", 5},
      {"not a file", Aircraft(), FileError::NotAFile, std::nullopt, "Access denied\n",
       "d.exe: sim2.air: not a file\n", 4},
      {"read-only", Aircraft(), std::nullopt, FileError::ReadOnly, "Writing 00200 bytes\nAccess denied\n",
       "d.exe: sim2.air: file is read-only\n", 8},
      {"disk full", Aircraft(), std::nullopt, FileError::DiskFull,
       "Writing 00200 bytes\nInsufficient disk space\n", "d.exe: sim2.air: disk full\n", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeByteFiles files;
    if (c.content) files.Put("sim2.air", *c.content);
    if (c.load_error) files.load_errors["sim2.air"] = *c.load_error;
    if (c.write_error) files.write_errors["sim2.air"] = *c.write_error;
    const PatchRun run = Patch(files, "sim2.air", script);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.errors, c.error_line);
    EXPECT_TRUE(files.writes.empty());
    // The fake gives empty text for a missing file, so this one check also covers the row without
    // content.
    EXPECT_EQ(files.Text("sim2.air"), c.content.value_or(""));
  }
}

TEST(PatcherTest, WritesBackOnlyWhatChangedSinceTheLastWrite) {
  FakeByteFiles files;
  // 4096 bytes, so that addresses up to 0x10FF exist and two changes can lie far apart.
  files.Put("sim2.air", Aircraft(4096));
  const PatchRun run =
      Patch(files, "sim2.air", "e01ae\r\n05\r\nw\r\nw\r\ne0f00 06\r\ne0100 07\r\nw\r\nq\r\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(files.writes.size(), 2u) << "a w with nothing new writes nothing";
  // After a successful w the written bytes become the new base of comparison. That is why the
  // second w finds nothing to write and the third reports only the two later entries.
  EXPECT_EQ(files.writes[0].changed.first, 0xAEu);
  EXPECT_TRUE(files.writes[0].in_place);
  EXPECT_EQ(files.writes[1].changed.first, 0u);
  // The changes are one span from the first to the last differing byte, with the equal bytes
  // between them. e0100 is offset 0 and e0f00 is offset 0xE00, so the count is 0xE00 + 1, whatever
  // the order in which they were entered.
  EXPECT_EQ(files.writes[1].changed.count, 0xE01u);
  EXPECT_FALSE(files.writes[1].in_place) << "two sectors: a whole copy";
}

// The ends are sought a word of eight bytes at a time, then byte by byte: every
// place of a first and a last change in files shorter and longer than a word or
// two, against the plain byte-by-byte answer.
TEST(PatcherTest, TheChangedBytesRunFromTheFirstToTheLastThatDiffer) {
  for (std::size_t size = 1; size <= 40; ++size) {
    const std::string loaded = Aircraft(size);
    // Only a view of the string's bytes: the string must outlive it, as loaded and bytes do in the
    // calls below.
    const auto span = [](const std::string& bytes) {
      return base::Span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    // Equal contents give no value rather than a span of length 0.
    EXPECT_FALSE(platform::FindChangedBytes(span(loaded), span(loaded))) << size;
    for (std::size_t first = 0; first < size; ++first) {
      for (std::size_t last = first; last < size; ++last) {
        std::string bytes = loaded;
        bytes[first] = static_cast<char>(~bytes[first]);
        // A different flip from the one above, because first and last may be the same byte:
        // inverting twice would restore it. So 0x03 becomes 0xFC and then 0x7C, still different
        // from 0x03.
        bytes[last] = static_cast<char>(bytes[last] ^ 0x80);
        const auto changed = platform::FindChangedBytes(span(loaded), span(bytes));
        ASSERT_TRUE(changed) << size << " " << first << " " << last;
        EXPECT_EQ(changed->first, first) << size << " " << last;
        // Both ends belong to the span, so a single changed byte counts 1.
        EXPECT_EQ(changed->count, last - first + 1) << size << " " << first;
      }
    }
  }
}

TEST(PatcherTest, DumpsInDebugsLayout) {
  FakeByteFiles files;
  // 18 bytes: one full row and a second of two, the last byte being one that cannot be printed and
  // so is shown as a dot.
  files.Put("f", "ABCDEFGHIJKLMNOPQ\x01");
  const PatchRun run = Patch(files, "f", "d\r\nd 10a\r\n");
  // The second row has two bytes, so 14 cells of three characters stay blank to keep the text
  // column in its place.
  const std::string blank_cells(14 * 3, ' ');
  // A row starts at a multiple of 16 even when the dump does not: from 10a, the row 0100 has ten
  // blank cells and ten blanks in its text. The hyphen between the eighth and ninth bytes gives
  // way to a blank where the row has a gap there. Both dumps stop at the end of the file.
  EXPECT_EQ(run.out,
            "0000:0100  41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\n"
            "0000:0110  51 01 " +
                blank_cells +
                "  Q.              \n"
                "0000:0100  " +
                std::string(10 * 3, ' ') + "4B 4C 4D 4E 4F 50   " + std::string(10, ' ') +
                "KLMNOP\n"
                "0000:0110  51 01 " +
                blank_cells + "  Q.              \n");
}

TEST(PatcherTest, ALineIsAtMost127Characters) {
  const std::string original = Aircraft();
  // 127 characters: "e 100" and 40 values of two digits, then two blanks.
  std::string longest = "e 100";
  for (int i = 0; i < 40; ++i) longest += " 11";
  longest += "  ";
  // Ties the hand-counted line to the constant: 5 + 40 * 3 + 2 = 127. If the limit changes, this
  // stops the test before the checks below mislead.
  ASSERT_EQ(longest.size(), kMaxLineLength);
  {
    FakeByteFiles files;
    files.Put("sim2.air", original);
    const PatchRun run = Patch(files, "sim2.air", longest + "\r\nw\r\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    // The line end is not counted in the 127. The 40 values start at address 100, which is offset
    // 0.
    EXPECT_EQ(files.Text("sim2.air").substr(0, 40), std::string(40, '\x11'));
  }
  struct Case {
    const char* name;
    std::string script;
    const char* error_line;
  };
  // The extra character is only a blank, but the length is judged before the meaning. A value line
  // that is too long uses up its e command: the next line is read as a command again, not as the
  // missing values.
  const Case cases[] = {
      {"one character more", longest + " \r\ne01ae\r\n05\r\nw\r\n",
       "d.exe: sim2.air: line 1: line too long\n"},
      {"a value line too long", "e01ae\r\n" + std::string(200, '0') + "\r\ne01af 05\r\nw\r\n",
       "d.exe: sim2.air: line 2: line too long\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeByteFiles files;
    files.Put("sim2.air", original);
    const PatchRun run = Patch(files, "sim2.air", c.script);
    EXPECT_EQ(run.status, 20);
    EXPECT_EQ(run.errors, c.error_line);
    const std::string now = files.Text("sim2.air");
    // Counts the increase, because the pattern holds 05 itself, at offsets 0x6E and 0x16E. One
    // more means that the command after the long line was carried out, and nothing else.
    EXPECT_EQ(
        std::count(now.begin(), now.end(), '\x05') - std::count(original.begin(), original.end(), '\x05'), 1)
        << "the line after the long one is carried out";
  }
}

TEST(PatcherTest, EndlessInputWithoutALineEnd) {
  // As from /dev/zero: 64 MiB of zero bytes, made as they are read. The line is
  // rejected once, and the commands after its line end go on.
  constexpr std::size_t kZeros = 64u << 20;
  const std::string original = Aircraft();
  {
    FakeByteFiles files;
    files.Put("sim4.air", original);
    FakeInput input("\r\ne01a8\r\n04\r\nw\r\nq\r\n", kZeros);
    const PatchRun run = RunOn(files, input, {"sim4.air"});
    EXPECT_EQ(run.status, 20);
    EXPECT_EQ(run.errors, "d.exe: sim4.air: line 1: line too long\n");
    // Only the first 127 characters are kept and echoed, whatever the length of the line, and the
    // mark stands just after them.
    EXPECT_EQ(run.out, std::string(kMaxLineLength, '\0') + "\n" + std::string(kMaxLineLength, ' ') +
                           "^ Error\nWriting 00200 bytes\n");
    EXPECT_EQ(files.Text("sim4.air")[0xA8], 0x04);
  }
  FakeByteFiles files;
  files.Put("sim4.air", original);
  // The same zeros with no line end at all: the end of the input closes the line, and it is still
  // rejected, once.
  FakeInput input("", kZeros);
  const PatchRun run = RunOn(files, input, {"sim4.air"});
  EXPECT_EQ(run.status, 20);
  EXPECT_EQ(run.errors, "d.exe: sim4.air: line 1: line too long\n");
  EXPECT_EQ(files.Text("sim4.air"), original);
}

TEST(PatcherTest, FailedInputAndOutput) {
  const std::string original = Aircraft();
  {
    // A read that fails is not the end of the script: a "w" may have followed.
    FakeByteFiles files;
    files.Put("sim2.air", original);
    FakeInput input("e01ae\r\n05\r\n");
    // Makes the read after the last byte fail instead of giving the end of the input.
    input.fail_at_end = true;
    const PatchRun run = RunOn(files, input, {"sim2.air"});
    EXPECT_EQ(run.status, 21);
    EXPECT_EQ(run.errors, "d.exe: sim2.air: commands cannot be read\n");
    EXPECT_EQ(files.Text("sim2.air"), original);
  }
  {
    FakeByteFiles files;
    files.Put("sim2.air", original);
    // The input breaks off between an e and its values, which at a plain end of input would be "no
    // value line" with status 18.
    FakeInput input("e01ae\r\n");
    input.fail_at_end = true;
    EXPECT_EQ(RunOn(files, input, {"sim2.air"}).errors, "d.exe: sim2.air: commands cannot be read\n")
        << "one line, not a missing value line as well";
  }
  {
    // The patch is made; the lost output is still a failure.
    FakeByteFiles files;
    files.Put("sim2.air", original);
    FakeInput input("e01ae\r\n05\r\nw\r\nq\r\n");
    const PatchRun run = RunOn(files, input, {"sim2.air"}, true);
    EXPECT_EQ(run.status, 22);
    // No file name here, as the fault is not the file's.
    EXPECT_EQ(run.errors, "d.exe: output cannot be written\n");
    EXPECT_EQ(files.Text("sim2.air")[0xAE], 0x05);
  }
}

TEST(PatcherTest, TheCommandLine) {
  struct Case {
    // An option counts only when it is the single argument; with a second one, or when it is
    // unknown, the command line is refused with status 2.
    std::vector<std::string_view> arguments;
    int status;
    const char* out_start;
    const char* errors;
  };
  const Case cases[] = {
      {{"-h"}, 0, "Usage: tintbay.ovl FILE <SCRIPT\n", ""},
      {{"--help"}, 0, "Usage: tintbay.ovl FILE <SCRIPT\n", ""},
      {{"-V"}, 0, "tintbay.ovl 1.01\nLicense: MIT\n", ""},
      {{"--version"}, 0, "tintbay.ovl 1.01\nLicense: MIT\n", ""},
      {{}, 2, "", "d.exe: expects one file name (try --help)\n"},
      {{"a", "b"}, 2, "", "d.exe: expects one file name (try --help)\n"},
      {{"--bogus"}, 2, "", "d.exe: expects one file name (try --help)\n"},
      {{"--help", "x"}, 2, "", "d.exe: expects one file name (try --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "no arguments" : std::string(c.arguments[0]));
    FakeByteFiles files;
    FakeInput input("");
    const PatchRun run = RunOn(files, input, c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Compares only the beginning, so the usage may grow without touching this table. The usage
    // names tintbay.ovl, whereas the error lines carry the name that the program was started with.
    EXPECT_EQ(run.out.substr(0, std::string(c.out_start).size()), c.out_start);
    EXPECT_EQ(run.errors, c.errors);
  }
  FakeByteFiles files;
  FakeInput input("");
  // Help that cannot be written is a failure too, not the 0 that it gives otherwise.
  const PatchRun run = RunOn(files, input, {"--help"}, true);
  EXPECT_EQ(run.status, 22);
  EXPECT_EQ(run.errors, "d.exe: output cannot be written\n");
}

}  // namespace
}  // namespace patcher
