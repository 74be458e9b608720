// A processor's text file turned into the areas and group names of
// TORV.DAT.
#include "common/sources/tosser_file.h"

#include <optional>
#include <set>

#include "common/text/cp437.h"

namespace torv {
namespace {

// A processor's text file: read once, when first asked, and kept.
class TosserFileSource : public AreaSource {
 public:
  TosserFileSource(Platform& platform, TosserReader read, std::string file,
                   GroupLetters letters)
      : platform_(platform),
        read_(read),
        file_(std::move(file)),
        letters_(std::move(letters)) {}

  const std::string& AreaFileName() const override { return file_; }
  std::optional<std::uint8_t> LogStyle() override { return std::nullopt; }

  // Asked for after Areas(), this loads the file a second time, because Areas() drops the cached
  // contents.
  GroupNames GroupDescriptions() override {
    GroupNames names;
    for (const auto& [group, description] : File().group_descriptions) {
      bool mapped = false;
      const char letter = letters_.Of(group, &mapped);
      // A group that ends up without a letter has no slot of its own, so its description is
      // dropped. When two names share a letter, the later description in the file replaces the
      // earlier.
      if (letter != kNoGroup) {
        names[static_cast<std::size_t>(GroupIndex(letter))] = description;
      }
    }
    return names;
  }

  SourcedAreas Areas() override {
    SourcedAreas sourced;
    // A non-const reference, since the loop below moves the tags out of the cached contents.
    TosserFile& file = File();
    sourced.areas.reserve(file.areas.size());
    std::set<std::string> told;
    for (TosserArea& area : file.areas) {
      bool mapped = false;
      const char letter = letters_.Of(area.group, &mapped);
      // The set holds upper-cased names, so "Net" and "NET" give a single note, which names the
      // first area met. The note has to be built before echo_tag is moved away below.
      if (!mapped && told.insert(UpperCaseText(area.group)).second) {
        sourced.notes.push_back("Group " + area.group + " of area " +
                                area.echo_tag +
                                " has no GROUP_LETTER: its areas get group ?");
      }
      sourced.areas.push_back(EchoArea{std::move(area.echo_tag),
                                       static_cast<std::uint8_t>(letter),
                                       std::uint8_t{area.passthru}});
    }
    // The tags went to the areas: what is left goes, and the next call
    // reads the file again.
    contents_.reset();
    return sourced;
  }

 private:
  // The reference returned is good only until Areas() resets contents_. If the reader throws,
  // contents_ stays empty and the next call reads again.
  TosserFile& File() {
    if (!contents_) {
      contents_ = read_(platform_.files, platform_.environment, file_);
    }
    return *contents_;
  }

  Platform& platform_;
  TosserReader read_;
  std::string file_;
  GroupLetters letters_;
  std::optional<TosserFile> contents_;  // none until read
};

}  // namespace

GroupLetters::GroupLetters(std::vector<std::pair<std::string, char>> configured)
    : configured_(std::move(configured)) {
  // Upper-casing the configured names once lets Of() convert only the name it is asked about.
  for (auto& [name, letter] : configured_) {
    name = UpperCaseText(name);
  }
}

char GroupLetters::Of(std::string_view group, bool* mapped) const {
  *mapped = true;
  // An area without a group counts as mapped, so Areas() writes no note about it.
  if (group.empty()) {
    return kNoGroup;
  }
  // A single letter returns here, so a GROUP_LETTER line for it has no effect. Another single
  // character, such as "7", goes on to the configured names.
  if (group.size() == 1) {
    const char letter = UpperCaseChar(group[0]);
    if (letter >= 'A' && letter <= 'Z') {
      return letter;
    }
  }
  const std::string upper = UpperCaseText(group);
  // The last GROUP_LETTER line for a name wins, as for every other key.
  for (auto it = configured_.rbegin(); it != configured_.rend(); ++it) {
    if (it->first == upper) {
      return it->second;
    }
  }
  *mapped = false;
  return kNoGroup;
}

std::unique_ptr<File> OpenTosserFile(FileSystem& files,
                                     const std::string& file_name) {
  std::unique_ptr<File> file;
  const Status opened = files.Open(file_name, OpenMode::kRead, &file);
  if (!opened.ok()) {
    throw SourceFailure("Unable to open " + file_name + " (" +
                            DosErrorText(opened.code()) + ")",
                        true);
  }
  return file;
}

std::string ReadTosserFileText(FileSystem& files,
                               const std::string& file_name) {
  const std::unique_ptr<File> file = OpenTosserFile(files, file_name);
  std::uint64_t size = 0;
  // A failed Size skips both the limit and the read, and ends in the same error as a failed read.
  Status status = file->Size(&size);
  // Tested before the read, so that an oversized file is not loaded into memory; exactly 64 MiB
  // still passes.
  if (status.ok() && size > kMaxTosserFileBytes) {
    throw SourceFailure("Error reading " + file_name + " (larger than " +
                            std::to_string(kMaxTosserFileBytes >> 20) + " MiB)",
                        true);
  }
  std::string text;
  if (status.ok()) {
    status = file->Read(static_cast<std::size_t>(size), &text);
  }
  if (!status.ok()) {
    throw SourceFailure(
        "Error reading " + file_name + " (" + DosErrorText(status.code()) + ")",
        true);
  }
  return text;
}

SourceFailure MalformedLine(const std::string& file_name, std::size_t line,
                            std::string_view what) {
  return SourceFailure("Error in " + file_name + " line " +
                           std::to_string(line) + ": " + std::string(what),
                       true);
}

// Both searches start at 0, so the two positions are right for at_ = 0 before the first call of
// Next().
TextLines::TextLines(std::string_view text)
    : text_(text), next_lf_(text.find('\n')), next_cr_(text.find('\r')) {}

bool TextLines::Next(std::string_view* line) {
  // A text that ends in a line end gives no extra empty line after it, and an empty text gives no
  // line at all.
  if (at_ >= text_.size()) {
    return false;
  }
  // The next LF and the next CR are each looked for once, so that a file
  // with one kind of line end only is not searched to its end per line.
  if (next_lf_ < at_) {
    next_lf_ = text_.find('\n', at_);
  }
  if (next_cr_ < at_) {
    next_cr_ = text_.find('\r', at_);
  }
  // For the same reason the minimum is npos only when neither kind is left; the rest of the text
  // is then the last line.
  const std::size_t end = std::min(next_lf_, next_cr_);
  if (end == std::string_view::npos) {
    *line = text_.substr(at_);
    at_ = text_.size();
    return true;
  }
  *line = text_.substr(at_, end - at_);
  at_ = end + 1;
  // In "a\r\nb" the CR at 1 ends the first line and at_ becomes 2; the LF there is skipped, so "b"
  // starts at 3 and no empty line comes between.
  if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') {
    ++at_;
  }
  return true;
}

std::unique_ptr<AreaSource> OpenTosserFileSource(Platform& platform,
                                                 TosserReader read,
                                                 std::string file,
                                                 GroupLetters letters) {
  return std::make_unique<TosserFileSource>(platform, read, std::move(file),
                                            std::move(letters));
}

}  // namespace torv
