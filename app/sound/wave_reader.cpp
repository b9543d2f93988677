/*
 * Walks the chunks of a RIFF file to find its PCM format and sample data, then hands out the data
 * bytes. Open leaves behind the path, the format record, the data start and the clipped data size,
 * and ReadData and Rewind rely on the path and the start. In stream mode one open file carries the
 * read position from call to call. In load mode each ReadData ends with the file closed, so the
 * next one starts at the data start again.
 */
#include "app/sound/wave_reader.h"

#include <algorithm>
#include <cstring>

#include "corelibs/qzcommon/byte_reader.h"

uint32_t FindWaveChunk(ISoundFile& file, const char* id) {
    uint32_t skip = 0;
    for (;;) {
        // Sizes are unsigned: a size of 2 GB or more moves forward, never back.
        if (file.SeekRelative(int64_t{skip}) < 0) {
            return kWaveChunkNotFound;
        }
        uint8_t header[8];
        if (file.Read(header, sizeof header) != sizeof header) {
            return kWaveChunkNotFound;
        }
        const uint32_t size = LoadLE32(header + 4);
        if (std::memcmp(header, id, 4) == 0) {
            return size;
        }
        // The next pass steps over this body to the following header. The search never goes back,
        // so Open finds a data chunk only after the fmt chunk.
        skip = size;
    }
}

bool CWaveReader::Open(bool streamMode, const std::string& path) {
    Close();
    m_streamMode = streamMode;
    m_dataSize = 0;
    m_dataStart = 0;
    if (path.size() >= kPathLimit) {
        // With an empty path, Rewind in load mode refuses to open anything.
        m_path.clear();
        return false;
    }
    m_path = path;
    m_file = OpenSoundFile(m_path);
    if (!m_file) {
        return false;
    }

    uint8_t riff[8];
    if (m_file->Read(riff, sizeof riff) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0) {
        return Fail();
    }
    if (m_file->SeekRelative(4) < 0) {  // "WAVE", taken as it is
        return Fail();
    }

    const uint32_t formatSize = FindWaveChunk(*m_file, "fmt ");
    // A body shorter than the format's 16 bytes would leave the format unknown.
    if (formatSize == kWaveChunkNotFound || formatSize < 16) {
        return Fail();
    }
    uint8_t body[kFormatReadLimit];
    const uint32_t bodyRead = std::min(formatSize, kFormatReadLimit);
    if (m_file->Read(body, bodyRead) != bodyRead) {
        return Fail();
    }
    // A 100-byte chunk has 64 bytes read and 36 skipped here, which puts the file at the next
    // chunk header for the data search.
    if (formatSize > kFormatReadLimit &&
        m_file->SeekRelative(int64_t{formatSize - kFormatReadLimit}) < 0) {
        return Fail();
    }
    if (LoadLE16(body) != kWaveFormatPcm) {
        return Fail();
    }
    m_channels = LoadLE16(body + 2);
    m_sampleRate = LoadLE32(body + 4);
    m_bitsPerSample = LoadLE16(body + 14);

    // Without a data chunk there is nothing to play, and a stream would read past the end.
    const uint32_t dataSize = FindWaveChunk(*m_file, "data");
    if (dataSize == kWaveChunkNotFound) {
        return Fail();
    }
    const int64_t dataStart = m_file->SeekRelative(0);
    if (dataStart < 0) {
        return Fail();
    }
    m_dataStart = static_cast<uint64_t>(dataStart);
    const uint64_t size = m_file->Size();
    // A chunk that claims 1000 bytes from offset 44 of an 844-byte file gets 800.
    const uint64_t present = size > m_dataStart ? size - m_dataStart : 0;
    m_dataSize = static_cast<uint32_t>(std::min<uint64_t>(dataSize, present));

    m_format = WaveFormat{};
    m_format.formatTag = kWaveFormatPcm;
    m_format.channels = static_cast<uint16_t>(m_channels);
    m_format.samplesPerSec = m_sampleRate;
    // 16-bit stereo at 44100 Hz gives 2 * 16 / 8 = 4 bytes a frame and 176400 bytes a second; the
    // file's own values for both are not used.
    m_format.blockAlign = static_cast<uint16_t>(m_channels * m_bitsPerSample / 8);
    m_format.avgBytesPerSec = m_format.blockAlign * m_sampleRate;
    m_format.bitsPerSample = static_cast<uint16_t>(m_bitsPerSample);
    m_format.extraSize = 0;

    if (!m_streamMode) {
        Close();
    }
    return true;
}

plat::SoundFormat CWaveReader::GetSoundFormat() const {
    plat::SoundFormat f;
    f.channels = m_format.channels;
    f.samplesPerSecond = m_format.samplesPerSec;
    f.bitsPerSample = m_format.bitsPerSample;
    return f;
}

uint32_t CWaveReader::ReadData(void* destination, uint32_t n) {
    if (!m_streamMode && !m_file && Rewind() < 0) {
        return 0;
    }
    if (!m_file) {
        return 0;
    }
    // Only n and the file's end bound this read, so the caller counts its bytes against
    // GetDataSize.
    const uint32_t count = m_file->Read(destination, n);
    if (!m_streamMode) {
        Close();
    }
    return count;
}

int64_t CWaveReader::Rewind() {
    if (!m_file) {
        // A closed stream is not reopened; it takes a new Open.
        if (m_streamMode || m_path.empty()) {
            return -1;
        }
        m_file = OpenSoundFile(m_path);
        if (!m_file) {
            return -1;
        }
    }
    return m_file->Seek(m_dataStart);
}
