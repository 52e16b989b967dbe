/*
 * Builds the ArchiveFormat of each archive from the record-format constants: a Lotto format chosen
 * by which archive files exist, the SuperEnalotto one, and the wheel count a Lotto archive name
 * implies.
 */
#include "archive/archive_format.h"

#include "archive/record_format.h"

namespace trevanto {

std::optional<ArchiveFormat> select_lotto_archive(bool has_archive_00, bool has_archive_10) {
  // "00" is tested first, so it wins when both files exist.
  if (has_archive_00) {
    return ArchiveFormat{std::string(kLotto11ArchiveName), kAllWheels,
                         kAllWheels * kNumbersPerWheel, kLottoRecordLength11};
  }
  if (has_archive_10) {
    return ArchiveFormat{std::string(kLotto10ArchiveName), kRegionalWheels,
                         kRegionalWheels * kNumbersPerWheel, kLottoRecordLength10};
  }
  return std::nullopt;
}

ArchiveFormat super_enalotto_archive() {
  return ArchiveFormat{std::string(kSuperEnalottoArchiveName), 0, kSuperEnalottoNumbers,
                       kSuperEnalottoRecordLength};
}

// Any name but "10", "00" included, gives all wheels.
int lotto_wheels_of(std::string_view archive_name) {
  return archive_name == kLotto10ArchiveName ? kRegionalWheels : kAllWheels;
}

}  // namespace trevanto
