// IPTC records (record number, dataset number, data) of a picture.
#pragma once

#include <cstdint>
#include <vector>

class TIEIPTCInfoList {
public:
    int32_t GetCount() const { return static_cast<int32_t>(Records.size()); }
    int32_t GetRecordNumber(int32_t index) const { return Records.at(index).RecordNumber; }
    int32_t GetDataSet(int32_t index) const { return Records.at(index).DataSet; }
    const std::vector<uint8_t>& GetData(int32_t index) const { return Records.at(index).Data; }
    // Appends a copy of the data; returns its index.
    int32_t AddRecord(int32_t recordNumber, int32_t dataSet, const void* data, int32_t length);
    void Clear();
    // Replaces the records by copies of the source's; a nil source changes nothing.
    void Assign(const TIEIPTCInfoList* source);
    // The records in IPTC byte form (a record-version dataset first, or the Photoshop
    // resource wrapper when withWrapper), padded to an even size; empty when there are
    // no records. Record-version datasets and empty records are left out.
    std::vector<uint8_t> SaveToBuffer(bool withWrapper) const;
    // Replaces the records by those parsed from the buffer (IPTC byte form, optionally
    // inside a Photoshop resource block); true when at least one record was read.
    bool LoadFromBuffer(const void* buffer, int32_t length);

    // Set by every change, so that a save knows the user edited the records.
    uint8_t Changed = 0;

private:
    struct Record {
        int32_t RecordNumber = 0;
        int32_t DataSet = 0;
        std::vector<uint8_t> Data;
    };
    std::vector<Record> Records;
};
