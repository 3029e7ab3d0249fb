/*
 * Reads and writes small files of comma-separated values. The reader loads the file when
 * constructed and moves pos_ forward only: NextItem takes one value with its separator, and the
 * Read methods convert it. The writer gathers lines in text_, and nothing is written before
 * Commit.
 */
#include "store/data_file.h"

#include <cfloat>
#include <cmath>

#include "host/file_io.h"
#include "store/number_text.h"

namespace ostrel {
namespace {

constexpr char kEndOfFileMark = 0x1A;  // DOS text files may end with Ctrl-Z

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

DataFileReader::DataFileReader(Machine& m, std::string_view name) : data_(ReadGameFile(m, name)) {
  // The first mark ends the data wherever it stands, even between quotes.
  if (auto mark = data_.find(kEndOfFileMark); mark != std::string::npos) data_.resize(mark);
}

std::string DataFileReader::NextItem(bool* quoted) {
  while (pos_ < data_.size() && (IsBlank(data_[pos_]) || IsLineEnd(data_[pos_]))) ++pos_;
  if (pos_ >= data_.size()) Machine::Fail(msg::kInputPastEnd);
  std::string item;
  *quoted = data_[pos_] == '"';
  if (*quoted) {
    ++pos_;
    while (pos_ < data_.size() && data_[pos_] != '"' && !IsLineEnd(data_[pos_])) item += data_[pos_++];
    if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
    // Anything after the closing quote up to the separator is passed over.
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
  } else {
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) item += data_[pos_++];
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
  }
  // Takes exactly one separator, CR LF counting as one, so "5,,7" gives an empty value in the
  // middle.
  if (pos_ < data_.size()) {
    if (data_[pos_] == ',') {
      ++pos_;
    } else if (data_[pos_] == '\r') {
      ++pos_;
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
  }
  return item;
}

std::string DataFileReader::ReadText() {
  bool quoted = false;
  return NextItem(&quoted);
}

std::int16_t DataFileReader::ReadInt() {
  bool quoted = false;
  // Rounded before the range check, halves to even in the default rounding mode: 2.5 gives 2,
  // while 32767.5 becomes 32768 and overflows.
  double v = std::nearbyint(NumberValue(NextItem(&quoted)));
  if (!(v >= -32768.0 && v <= 32767.0)) Machine::Fail(msg::kOverflow);
  return static_cast<std::int16_t>(v);
}

float DataFileReader::ReadFloat() {
  bool quoted = false;
  double v = NumberValue(NextItem(&quoted));
  // Checked while still a double, because converting a value beyond float's range is undefined.
  if (!(std::fabs(v) <= FLT_MAX)) Machine::Fail(msg::kOverflow);
  return static_cast<float>(v);
}

// Values go in unchanged, so the caller applies Quoted where a string needs it.
void DataFileWriter::Line(const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text_ += ',';
    text_ += values[i];
  }
  text_ += "\r\n";
}

void DataFileWriter::Commit() { WriteGameFile(m_, name_, text_); }

}  // namespace ostrel
