/*
 * TStrings supplies list behaviour written only against the virtual Get, Put, Insert, Delete,
 * GetObject, PutObject and Count. It treats entries as "name=value" pairs and converts the list to
 * and from newline-separated text. TStringList stores each string with an object pointer in FItems
 * and adds a sorted mode. While FSorted is set, Put and Insert throw, Add inserts at the position
 * Find returns, and FDuplicates decides what happens to an equal string. Comparisons go through
 * Compare, which honours FCaseSensitive.
 */
#include <algorithm>

#include "platform/rtl/classes.h"

Integer TStrings::Add(const std::string& S) {
    const Integer I = Count();
    // Add goes through Insert, so a subclass that overrides Insert also controls Add.
    Insert(I, S);
    return I;
}

Integer TStrings::AddObject(const std::string& S, TObject* AObject) {
    const Integer I = Add(S);
    // The object is attached at the index Add returned, which in a sorted TStringList is where the
    // string actually landed.
    PutObject(I, AObject);
    return I;
}

void TStrings::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(const TStrings& Strings) {
    for (Integer I = 0; I < Strings.Count(); ++I) AddObject(Strings.Get(I), Strings.GetObject(I));
}

void TStrings::Assign(const TPersistent* Source) {
    if (const auto* S = dynamic_cast<const TStrings*>(Source)) {
        // Without this check, Clear would empty the source before AddStrings copies from it.
        if (S == this) return;
        Clear();
        AddStrings(*S);
        return;
    }
    TPersistent::Assign(Source);
}

Integer TStrings::IndexOf(const std::string& S) const {
    for (Integer I = 0; I < Count(); ++I)
        if (SameText(Get(I), S)) return I;
    return -1;
}

Integer TStrings::IndexOfObject(const TObject* AObject) const {
    for (Integer I = 0; I < Count(); ++I)
        if (GetObject(I) == AObject) return I;
    return -1;
}

std::string TStrings::Names(Integer Index) const {
    const std::string S = Get(Index);
    const size_t P = S.find('=');
    // A line without '=' has an empty name; "a=b=c" splits at the first '=' into name "a" and
    // value "b=c".
    return P == std::string::npos ? std::string() : S.substr(0, P);
}

std::string TStrings::ValueFromIndex(Integer Index) const {
    const std::string S = Get(Index);
    const size_t P = S.find('=');
    return P == std::string::npos ? std::string() : S.substr(P + 1);
}

Integer TStrings::IndexOfName(const std::string& Name) const {
    for (Integer I = 0; I < Count(); ++I) {
        const std::string S = Get(I);
        const size_t P = S.find('=');
        // Lines without '=' are skipped; the first line whose name matches, ignoring ASCII case,
        // wins.
        if (P != std::string::npos && SameText(std::string_view(S).substr(0, P), Name)) return I;
    }
    return -1;
}

std::string TStrings::Values(const std::string& Name) const {
    const Integer I = IndexOfName(Name);
    return I < 0 ? std::string() : ValueFromIndex(I);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
    const Integer I = IndexOfName(Name);
    // An empty value deletes the pair instead of storing "Name=".
    if (Value.empty()) {
        if (I >= 0) Delete(I);
    } else if (I >= 0) {
        Put(I, Name + "=" + Value);
    } else {
        Add(Name + "=" + Value);
    }
}

std::string TStrings::Text() const {
    std::string R;
    for (Integer I = 0; I < Count(); ++I) {
        R += Get(I);
        // Every line, the last included, ends in '\n', so ["a", "b"] gives "a\nb\n".
        R += '\n';
    }
    return R;
}

void TStrings::SetText(std::string_view Value) {
    Clear();
    size_t Start = 0;
    while (Start < Value.size()) {
        size_t End = Value.find_first_of("\r\n", Start);
        if (End == std::string_view::npos) End = Value.size();
        Add(std::string(Value.substr(Start, End - Start)));
        // "\r\n" counts as one break, and a lone '\r' or '\n' as one each: "a\r\nb\n" gives "a",
        // "b", "a\n\nb" gives "a", "", "b", and a trailing break adds no empty line.
        if (End < Value.size() && Value[End] == '\r' && End + 1 < Value.size() && Value[End + 1] == '\n') ++End;
        Start = End + 1;
    }
}

void TStrings::LoadFromStream(TStream& Stream) {
    // Reading runs from the stream's current position to its end, not from the start.
    const Int64 Left = std::max<Int64>(0, Stream.Size() - Stream.Position());
    std::string Data(static_cast<size_t>(Left), '\0');
    // The string shrinks to the bytes Read actually delivered.
    Data.resize(static_cast<size_t>(Stream.Read(Data.data(), static_cast<Integer>(Left))));
    std::string_view View(Data);
    if (View.substr(0, 3) == "\xEF\xBB\xBF") View.remove_prefix(3);  // a UTF-8 byte-order mark
    SetText(View);
}

void TStrings::SaveToStream(TStream& Stream) const {
    const std::string T = Text();
    Stream.WriteBuffer(T.data(), static_cast<Int64>(T.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
    TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(F);
}

void TStrings::SaveToFile(const std::string& FileName) const {
    TFileStream F(FileName, fmCreate);
    SaveToStream(F);
}

// ---------------------------------------------------------------------------------------

void TStringList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EStringListError(Format(SListIndexError, Index));
}

Integer TStringList::Compare(const std::string& A, const std::string& B) const {
    return FCaseSensitive ? CompareStr(A, B) : CompareText(A, B);
}

std::string TStringList::Get(Integer Index) const {
    CheckIndex(Index);
    return FItems[Index].S;
}

void TStringList::Put(Integer Index, const std::string& S) {
    // Replacing a string in place could break the sort order Find relies on.
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    FItems[Index].S = S;
}

TObject* TStringList::GetObject(Integer Index) const {
    CheckIndex(Index);
    return FItems[Index].Obj;
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
    CheckIndex(Index);
    FItems[Index].Obj = AObject;
}

void TStringList::Insert(Integer Index, const std::string& S) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count()) throw EStringListError(Format(SListIndexError, Index));
    FItems.insert(FItems.begin() + Index, TItem{S, nullptr});
}

void TStringList::Delete(Integer Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

Integer TStringList::Add(const std::string& S) {
    if (!FSorted) return TStrings::Add(S);
    Integer I;
    if (Find(S, I)) {
        // With dupAccept, execution falls through; Find then returned the lowest equal index, so
        // the new string goes before the existing equal ones.
        if (FDuplicates == dupIgnore) return I;
        if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    FItems.insert(FItems.begin() + I, TItem{S, nullptr});
    return I;
}

Integer TStringList::IndexOf(const std::string& S) const {
    if (!FSorted) {
        // The unsorted scan uses Compare, so it is case-sensitive when FCaseSensitive is set,
        // unlike the base IndexOf.
        for (Integer I = 0; I < Count(); ++I)
            if (Compare(FItems[I].S, S) == 0) return I;
        return -1;
    }
    Integer I;
    return Find(S, I) ? I : -1;
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[Index1], FItems[Index2]);
}

void TStringList::Sort() {
    // The sort is stable, so strings that compare equal keep their relative order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const TItem& A, const TItem& B) { return Compare(A.S, B.S) < 0; });
}

bool TStringList::Find(const std::string& S, Integer& Index) const {
    // The binary search assumes FItems is already ordered by Compare.
    Integer Lo = 0, Hi = Count() - 1;
    bool Found = false;
    while (Lo <= Hi) {
        const Integer Mid = Lo + (Hi - Lo) / 2;
        const Integer C = Compare(FItems[Mid].S, S);
        if (C < 0) {
            Lo = Mid + 1;
        } else {
            Hi = Mid - 1;
            if (C == 0) {
                Found = true;
                // Without dupAccept, setting Lo to Mid ends the loop at the first equal string
                // met; with dupAccept, the search keeps narrowing left until Lo rests on the
                // lowest equal string.
                if (FDuplicates != dupAccept) Lo = Mid;
            }
        }
    }
    // Example: searching ["a", "c"] for "b": Mid 0 holds "a" < "b", so Lo becomes 1; Mid 1 holds
    // "c" > "b", so Hi becomes 0; the result is false with Index 1, where "b" would go.
    Index = Lo;
    return Found;
}

void TStringList::SetSorted(bool Value) {
    // Switching sorting on sorts once; switching it off keeps the current order.
    if (Value && !FSorted) Sort();
    FSorted = Value;
}
