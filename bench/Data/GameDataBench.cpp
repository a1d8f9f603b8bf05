// One record of many values: parsing it, reading every value by name and index, and copying the
// document. Each is meant to grow linearly with the number of values.

#include "Core/Data/GameDataXml.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Builds one element with the attributes value0, value1 and so on, each holding its index plus a
// half: for 2 values, value0="0.5" and value1="1.5".
std::string WideRecord(int values) {
    std::string text = "<Data><DataSheet id=\"wide\"><Element";
    for (int index = 0; index < values; ++index)
        text += " value" + std::to_string(index) + "=\"" + std::to_string(index) + ".5\"";
    text += "/></DataSheet></Data>";
    return text;
}

// The document must hold a sheet with the id "wide", as WideRecord's text does, because the sheet
// pointer is used unchecked. The sheet is deleted on return; the caller owns the records.
std::unique_ptr<data::GameDataRecord> Records(data::GameDataXml& document) {
    data::GameDataSheet* sheet = nullptr;
    document.FindSheet(L"wide", &sheet);
    std::unique_ptr<data::GameDataSheet> owned(sheet);
    data::GameDataRecord* records = nullptr;
    sheet->GetRecords(&records);
    return std::unique_ptr<data::GameDataRecord>(records);
}

void ReadEveryValue(benchmark::State& state) {
    const std::string text = WideRecord(static_cast<int>(state.range(0)));
    data::GameDataXml document;
    document.ParseText(text.data(), text.size(), L"wide.xml");
    for (auto _ : state) {
        // Fetched anew on each pass, so the sheet lookup is timed along with the reads; the parse
        // above is not.
        auto records = Records(document);
        float sum = 0.0f;
        const std::uint32_t count = records->GetValueCount();
        for (std::uint32_t index = 0; index < count; ++index) {
            std::wstring name;
            records->GetValueName(index, name);
            // Looks the value up by the name just read, so a lookup that scanned all the names
            // would make the whole loop quadratic.
            sum += records->GetFloat(name, 0.0f);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
// Runs 256, 1024, 4096 and 16384 values; Complexity() without an argument fits the growth curve
// itself.
BENCHMARK(ReadEveryValue)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

void CopyTheDocument(benchmark::State& state) {
    const std::string text = WideRecord(static_cast<int>(state.range(0)));
    data::GameDataXml document;
    document.ParseText(text.data(), text.size(), L"wide.xml");
    for (auto _ : state) {
        // Built and destroyed inside the loop, so the time includes freeing the copy.
        data::GameDataXml copy;
        copy.CopyFrom(document);
        benchmark::DoNotOptimize(copy.GetSheetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CopyTheDocument)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

void ParseTheDocument(benchmark::State& state) {
    const std::string text = WideRecord(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new document for each pass keeps every parse starting from empty; its destruction is
        // timed too.
        data::GameDataXml document;
        benchmark::DoNotOptimize(document.ParseText(text.data(), text.size(), L"wide.xml"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseTheDocument)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

}  // namespace
