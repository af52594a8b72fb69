/*
 * Fills the msSwedish row of DialogWordTable from an array aligned with the English list's
 * indices. FillAllDialogWords calls it once alongside the other languages.
 */
#include "core/iewordtable.h"

// Touches only the msSwedish row. Calling it again gives the same contents.
void FillSwedishWords() {
    // The inline numbers mark each line's first index. Slot 123 is "Hastighet", and slot 127 is
    // "Minne". Slots 139 to 145 keep the English text. "Värde" is stored separately at 11 and at
    // 103, since callers address slots by index.
    static const char* const Words[] = {
        /*   0 */ "Förhandsgranskning", "Original", "Resultat", "OK", "Avbryt", "Lås förhandsgranskning", "Kopiera resultat till original", "Kontrast", "Ljusstyrka", "Nyans",
        /*  10 */ "Mättnad", "Värde", "Grundfärg", "Ny färg", "Luminans", "Röd", "Grön", "Blå", "Filtervärden", "Förinställningar",
        /*  20 */ "Delare", "Läs in", "Spara", "Utjämning", "Tröskel", "Utjämna", "Histogram", "Grå", "Ljus", "Vänster",
        /*  30 */ "Överkant", "Bredd", "Höjd", "Färg", "Mängd originalbild", "Lins", "Brytning", "Förhandsgranska parametrar", "Kvalitet", "DCT-metod",
        /*  40 */ "Utjämningsfaktor", "Gråskala", "Optimal Huffman", "Originalstorlek", "Komprimerad storlek", "Avancerat", "Progressiv", "Komprimering", "Bildindex", "Fotometrisk",
        /*  50 */ "Info om skannat dokument", "Namn", "Beskrivning", "Sidnamn", "Sidnummer", "av", "Horis. position (tum)", "Vert. position (tum)", "Färger", "Genomskinlig",
        /*  60 */ "Genomskinlig färg", "Sammanflätad", "Bakgrund", "Horis. position", "Vert. position", "Fördröjning", "Filter", "Våg", "Amplitud", "Våglängd",
        /*  70 */ "Fas", "Reflekterande", "Användarfilter", "Morfologiska filter", "Fönsterstorlek", "Maximum", "Minimum", "Öppning", "Stängning", "Rotera",
        /*  80 */ "Vänd", "Horisontell", "Vertikal", "Bild i frekvensdomänen", "Markera området som ska rensas", "Rensa", "Återställ", "Animera", "Läs in filter", "Spara filter",
        /*  90 */ "Reliefkarta", "Skriv ut", "Marginaler", "tum", "Höger", "Nederkant", "Position", "Storlek", "Normal", "Anpassa till sida",
        /* 100 */ "Sträck till sida", "Angiven storlek", "Gammakorrigering", "Värde", "Utskriftsformat", "Vänstermarginal", "Övre marginal", "Högermarginal", "Nedre marginal", "Placering/storlek",
        /* 110 */ "Övre vänster", "Övre mitten", "Övre höger", "Mitten vänster", "Mitten", "Mitten höger", "Nedre vänster", "Nedre mitten", "Nedre höger", "Stäng",
        /* 120 */ "Verkställ", "Måttenheter", "Enheter", "Hastighet", "All grafik", "Video for Windows", "Fil", "Minne", "Uppdaterar förhandsgranskningen automatiskt med de ändringar du valt", "Skriv ut alla",
        /* 130 */ "Skriv ut markerade", "Vanliga grafikfiler", "Alla filer", "HSV", "HSL", "RGB", "FFT", "Skärpa", "Kanaler", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // Non-null entries are copied by index. An array that does not hold exactly DialogWordCount
    // entries fails to compile.
    FillDialogWordRow(msSwedish, Words);
}
