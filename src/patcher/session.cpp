#include "patcher/session.hpp"

#include "base/optional.hpp"
#include "base/utility.hpp"
#include "base/vector.hpp"
#include "patcher/contract.hpp"
#include "patcher/debug_commands.hpp"
#include "patcher/line_reader.hpp"
#include "patcher/work_area.hpp"

namespace patcher {

namespace {

using Status = LineReader::Status;

// The start of a line on the standard error: "PROGRAM: FILE: ".
print::Printer& BeginErrorLine(print::Printer& errors, base::Text program, base::Text file_name) {
  return errors.Echo(program).Text(": ").Echo(file_name).Text(": ");
}

class Session {
 public:
  Session(base::Text program, base::Text file_name, platform::ByteFiles& files, platform::LoadedFile file,
          print::Printer& out, print::Printer& errors)
      : program_(program),
        file_name_(file_name),
        files_(files),
        saved_(base::Move(file)),
        area_(saved_.bytes),
        out_(out),
        errors_(errors) {}

  // Carries out the commands until "q" or the end of the input; the exit status.
  int Run(LineReader& in) {
    while (true) {
      const LineReader::Line line = in.Next();
      if (line.status == Status::End) break;
      if (line.status == Status::Failed) {
        Fail(ReasonOf(Error::InputFailed));
        break;
      }
      ++line_number_;
      if (line.status == Status::TooLong) {
        Reject(line.text, kMaxLineLength, Error::LineTooLong);
        continue;
      }
      Command command = ParseCommand(line.text);
      switch (command.kind) {
        case Command::Kind::Bad: Reject(line.text, command.column, command.error); break;
        case Command::Kind::Enter: Enter(command, in); break;
        case Command::Kind::Write: Write(); break;
        case Command::Kind::Dump: next_dump_ = area_.Dump(command.address.value_or(next_dump_), out_); break;
        case Command::Kind::None: break;
        case Command::Kind::Quit: return status_;
      }
    }
    return status_;
  }

 private:
  print::Printer& BeginError() { return BeginErrorLine(errors_, program_, file_name_); }

  // The line of a failure ends with its reason's words, and the exit status
  // becomes the reason's: the last failure's is the run's.
  void EndError(const Reason& reason) {
    errors_.Text(reason.words).Char('\n').Flush();
    status_ = reason.exit_status;
  }

  void Fail(const Reason& reason) {
    BeginError();
    EndError(reason);
  }

  void FailOnLine(Error error) {
    BeginError().Text("line ").Decimal(line_number_).Text(": ");
    EndError(ReasonOf(error));
  }

  // DEBUG's error mark: the line, and a caret under the place of the fault.
  void Reject(base::Text line, size_t column, Error error) {
    out_.Text(line).Char('\n').Repeat(' ', column).Text("^ Error\n");
    FailOnLine(error);
  }

  // Takes the command's values: the patcher's memory is never reused, so they
  // are moved, not copied.
  void Enter(Command& command, LineReader& in) {
    const unsigned long command_line = line_number_;
    const unsigned address = *command.address;
    base::Optional<base::Vector<uint8_t>> values = base::Move(command.values);
    if (!values) {
      // The next line gives the values; its line end ends the entry, so a value
      // of 0d (a carriage return) is just a value.
      const LineReader::Line next = in.Next();
      if (next.status == Status::Failed) return;  // the next read tells
      if (next.status == Status::End) {
        FailOnLine(Error::NoValueLine);
        return;
      }
      ++line_number_;
      if (next.status == Status::TooLong) {
        Reject(next.text, kMaxLineLength, Error::LineTooLong);
        return;
      }
      values = ParseByteList(next.text);
      if (!values) {
        Reject(next.text, 0, Error::BadValue);
        return;
      }
      if (values->empty()) return;  // an empty line leaves the byte as it was
    }
    if (!area_.Holds(address, values->size())) {
      out_.Text("^ Error\n");
      BeginError().Text("line ").Decimal(command_line).Text(": ");
      errors_.LowerHex(address, 4).Char('-').LowerHex(address + values->size() - 1, 4);
      errors_.Text(" not in ").LowerHex(area_.first_address(), 4).Char('-').LowerHex(area_.last_address(), 4);
      errors_.Text(": ");
      EndError(ReasonOf(Error::OutsideFile));
      return;
    }
    area_.Enter(address, *values);
  }

  void Write() {
    const base::Vector<uint8_t>& bytes = area_.bytes();
    out_.Text("Writing ").Hex(bytes.size(), 5).Text(" bytes\n");
    if (const auto error = files_.WriteBack(saved_, bytes)) {
      out_.Text(platform::DosMessage(*error)).Char('\n');
      Fail(ReasonOf(*error));
    }
  }

  base::Text program_;
  base::Text file_name_;
  platform::ByteFiles& files_;
  platform::LoadedFile saved_;  // the file as it was loaded or last written
  WorkArea area_;
  print::Printer& out_;
  print::Printer& errors_;
  unsigned next_dump_ = kLoadAddress;
  unsigned long line_number_ = 0;
  int status_ = kSucceeded;
};

}  // namespace

int RunSession(base::Text program, base::Text file_name, platform::ByteFiles& files,
               platform::InputStream& commands, print::Printer& out, print::Printer& errors) {
  platform::LoadedFile file = files.Load(file_name);
  if (file.error) {
    out.Text(platform::DosMessage(*file.error)).Char('\n');
    const Reason& reason = ReasonOf(*file.error);
    BeginErrorLine(errors, program, file_name).Text(reason.words).Char('\n').Flush();
    return reason.exit_status;
  }
  LineReader reader(commands);
  Session session(program, file_name, files, base::Move(file), out, errors);
  return session.Run(reader);
}

}  // namespace patcher
