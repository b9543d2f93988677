/*
 * Fetches whole files from the mounted container and reports tables that could not be loaded.
 * ReadTableFile gives either every byte or nullopt, never a partial buffer. ReportTableNotLoaded
 * is for use after a failure and looks the path up again to tell an absent file from an unreadable
 * one.
 */
#include "tables/sdata/table_file.h"

#include "asset/asset_access.h"
#include "asset/data_exception.h"
#include "asset/file_record.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/file_problem.h"

TableFileBytes ReadTableFile(const std::string& path) {
    VelmorAsset::DataContainer* container = GetMountedContainer();
    if (container == nullptr) {
        return std::nullopt;
    }
    VelmorAsset::ReaderHolder holder;
    try {
        holder = container->OpenReader(path);
    } catch (const VelmorAsset::DataException& failure) {
        VelmorAsset::ReportAssetFailure(path.c_str(), failure);
        return std::nullopt;
    }
    if (!holder) {
        return std::nullopt;
    }
    // The archive checked at open that the record lies inside its data file.
    const uint32_t length = holder->GetFile()->GetLength();
    std::vector<uint8_t> bytes(length);
    const uint32_t read = VelmorAsset::ReadAsset(holder.get(), bytes.data(), length);
    // Released before the length is compared, so a short read gives the reader back too.
    ReleaseAssetReader(holder);
    if (read != length) {
        return std::nullopt;
    }
    return bytes;
}

bool ReportTableNotLoaded(const std::string& path) {
    VelmorAsset::DataContainer* container = GetMountedContainer();
    if (container == nullptr || container->FindFile(path) == nullptr) {
        qzReportMissingFile(path);
        return false;
    }
    qzFileProblem latest;
    // When the latest report already names this path, its cause is kept and no vaguer one is
    // added.
    if (!qzLastFileProblem(latest) || latest.path != path) {
        qzReportFileProblem(path, "the table could not be read");
    }
    return true;
}
