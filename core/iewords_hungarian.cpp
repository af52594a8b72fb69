/*
 * Fills the msHungarian row of DialogWordTable from a positional array aligned with the English
 * list. FillAllDialogWords calls it as one of its language fillers.
 */
#include "core/iewordtable.h"

// Writes nothing outside the msHungarian row, and a second call leaves the same contents.
void FillHungarianWords() {
    // The inline numbers mark where each line starts. Slot 55, "of" in English, is "/" here. Slot
    // 123 is "Arány", and slots 139 to 145 keep the English words. "Érték" fills both value slots,
    // 11 and 103.
    static const char* const Words[] = {
        /*   0 */ "Előnézet", "Eredeti", "Eredmény", "OK", "Mégse", "Előnézet zárolása", "Eredmény másolása az eredetibe", "Kontraszt", "Fényerő", "Színárnyalat",
        /*  10 */ "Telítettség", "Érték", "Alapszín", "Új szín", "Fénysűrűség", "Vörös", "Zöld", "Kék", "Szűrőértékek", "Előbeállítások",
        /*  20 */ "Osztó", "Betöltés", "Mentés", "Kiegyenlítés", "Küszöb", "Kiegyenlít", "Hisztogram", "Szürke", "Fény", "Bal",
        /*  30 */ "Felső", "Szélesség", "Magasság", "Szín", "Eredeti kép mennyisége", "Lencse", "Fénytörés", "Paraméterek előnézete", "Minőség", "DCT módszer",
        /*  40 */ "Simítási tényező", "Szürkeárnyalat", "Optimális Huffman", "Eredeti méret", "Tömörített méret", "Speciális", "Progresszív", "Tömörítés", "Képindex", "Fotometria",
        /*  50 */ "Beolvasott dokumentum adatai", "Név", "Leírás", "Oldal neve", "Oldalszám", "/", "Vízsz. pozíció (hüvelyk)", "Függ. pozíció (hüvelyk)", "Színek", "Átlátszó",
        /*  60 */ "Átlátszó szín", "Váltott soros", "Háttér", "Vízsz. pozíció", "Függ. pozíció", "Késleltetés", "Szűrő", "Hullám", "Amplitúdó", "Hullámhossz",
        /*  70 */ "Fázis", "Tükröző", "Felhasználói szűrő", "Morfológiai szűrők", "Ablakméret", "Maximum", "Minimum", "Nyitás", "Zárás", "Forgatás",
        /*  80 */ "Tükrözés", "Vízszintes", "Függőleges", "Frekvenciatartománybeli kép", "Jelölje ki a tisztítandó területet", "Törlés", "Alaphelyzet", "Animálás", "Szűrő betöltése", "Szűrő mentése",
        /*  90 */ "Domborzati térkép", "Nyomtatás", "Margók", "hüvelyk", "Jobb", "Alsó", "Pozíció", "Méret", "Normál", "Oldalhoz igazítás",
        /* 100 */ "Nyújtás az oldalra", "Megadott méret", "Gammakorrekció", "Érték", "Nyomtatóbeállítás", "Bal margó", "Felső margó", "Jobb margó", "Alsó margó", "Hely/méret",
        /* 110 */ "Bal felső", "Felső közép", "Jobb felső", "Bal közép", "Közép", "Jobb közép", "Bal alsó", "Alsó közép", "Jobb alsó", "Bezárás",
        /* 120 */ "Alkalmaz", "Mértékegységek", "Egységek", "Arány", "Minden kép", "Video for Windows", "Fájl", "Memória", "Automatikusan frissíti az előnézetet a kiválasztott módosításokkal", "Összes nyomtatása",
        /* 130 */ "Kijelöltek nyomtatása", "Gyakori képfájlok", "Minden fájl", "HSV", "HSL", "RGB", "FFT", "Élesítés", "Csatornák", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // Each non-null entry is stored at its index. The by-reference array parameter requires
    // exactly DialogWordCount entries at compile time.
    FillDialogWordRow(msHungarian, Words);
}
