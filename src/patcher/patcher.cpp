#include "patcher/patcher.hpp"

#include <cstdio>
#include <optional>

#include "patcher/debug_commands.hpp"
#include "patcher/patch_file.hpp"
#include "patcher/work_area.hpp"

namespace patcher {

namespace {

// One line of input; CR, LF and CR LF all end a line. nullopt at the end of input.
std::optional<std::string> ReadLine(std::istream& in) {
  std::string line;
  int c = in.get();
  if (c == std::char_traits<char>::eof()) return std::nullopt;
  while (c != std::char_traits<char>::eof() && c != '\n' && c != '\r') {
    line += static_cast<char>(c);
    c = in.get();
  }
  if (c == '\r' && in.peek() == '\n') in.get();
  return line;
}

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

class Session {
 public:
  Session(const std::string& program, const std::string& file_name, LoadedFile file, std::ostream& out,
          std::ostream& errors)
      : program_(program),
        file_name_(file_name),
        path_(std::move(file.path)),
        area_(std::move(file.bytes)),
        saved_(area_.bytes()),
        out_(out),
        errors_(errors) {}

  // Carries out the commands until "q" or the end of input; returns the exit status.
  int Run(std::istream& in) {
    int line_number = 0;
    while (auto line = ReadLine(in)) {
      ++line_number;
      const Command command = ParseCommand(*line);
      if (std::holds_alternative<QuitCommand>(command)) break;
      if (const auto* bad = std::get_if<BadCommand>(&command)) {
        Error(*line, bad->column, line_number, bad->reason);
      } else if (const auto* enter = std::get_if<EnterCommand>(&command)) {
        Enter(*enter, in, line_number);
        line_number += enter->values ? 0 : 1;
      } else if (std::holds_alternative<WriteCommand>(command)) {
        Write();
      } else if (const auto* dump = std::get_if<DumpCommand>(&command)) {
        out_ << area_.Dump(dump->address.value_or(next_dump_), next_dump_);
      }
    }
    return failed_ ? 1 : 0;
  }

 private:
  void Fail(const std::string& reason) {
    errors_ << program_ << ": " << file_name_ << ": " << reason << "\n";
    failed_ = true;
  }

  // DEBUG's error mark: a caret under the place where the fault was found.
  void Error(const std::string& line, std::size_t column, int line_number, const std::string& reason) {
    out_ << line << "\n" << std::string(column, ' ') << "^ Error\n";
    Fail("line " + std::to_string(line_number) + ": " + reason);
  }

  void Enter(const EnterCommand& command, std::istream& in, int line_number) {
    std::optional<std::vector<std::uint8_t>> values = command.values;
    std::string value_line;
    if (!values) {
      // The next line gives the values; its line end ends the entry, so a value
      // of 0d (a carriage return) is just a value.
      const auto next = ReadLine(in);
      if (!next) {
        Fail("line " + std::to_string(line_number) + ": no value line after e" + Hex4(command.address));
        return;
      }
      value_line = *next;
      values = ParseByteList(value_line);
      if (!values) {
        Error(value_line, 0, line_number + 1, "bad hexadecimal value");
        return;
      }
      if (values->empty()) return;  // an empty line leaves the byte as it was
    }
    if (!area_.Holds(command.address, values->size())) {
      out_ << "^ Error\n";
      Fail("line " + std::to_string(line_number) + ": address " + Hex4(command.address) +
           " is outside the file (" + Hex4(area_.first_address()) + "-" + Hex4(area_.last_address()) + ")");
      return;
    }
    area_.Enter(command.address, *values);
  }

  void Write() {
    const std::vector<std::uint8_t>& bytes = area_.bytes();
    char count[32];
    std::snprintf(count, sizeof count, "Writing %05zX bytes\n", bytes.size());
    out_ << count;
    const std::string reason = WriteBack(path_, saved_, bytes);
    if (!reason.empty()) {
      out_ << (reason == "disk full" ? "Insufficient disk space\n" : "Access denied\n");
      Fail(reason);
      return;
    }
    saved_ = bytes;
  }

  const std::string& program_;
  const std::string& file_name_;
  std::string path_;
  WorkArea area_;
  std::vector<std::uint8_t> saved_;
  std::ostream& out_;
  std::ostream& errors_;
  unsigned next_dump_ = kLoadAddress;
  bool failed_ = false;
};

}  // namespace

int RunPatcher(const std::string& program, const std::string& file_name, std::istream& commands,
               std::ostream& out, std::ostream& errors) {
  LoadedFile file = LoadFile(file_name);
  if (!file.ok) {
    out << (file.reason == "file not found" ? "File not found\n" : "Access denied\n");
    errors << program << ": " << file_name << ": " << file.reason << "\n";
    return 1;
  }
  Session session(program, file_name, std::move(file), out, errors);
  return session.Run(commands);
}

}  // namespace patcher
