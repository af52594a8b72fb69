/*
 * Supplies the Dutch strings of the dialog word table: a static array of 146 entries, arranged ten
 * per row, whose row comments give the index of each row's first entry, passed to
 * FillDialogWordRow under msDutch.
 */
#include "core/iewordtable.h"

void FillDutchWords() {
    // The index of a word is its array position, so a text may be replaced only in place; adding
    // or dropping one would shift every index after it. Index 103 carries the same text as index
    // 11, and the closing row is the same as in the other language files shown. The static array
    // keeps its pointers valid for the program's entire run.
    static const char* const Words[] = {
        /*   0 */ "Voorbeeld", "Origineel", "Resultaat", "OK", "Annuleren", "Voorbeeld vergrendelen", "Resultaat naar origineel kopiëren", "Contrast", "Helderheid", "Tint",
        /*  10 */ "Verzadiging", "Waarde", "Basiskleur", "Nieuwe kleur", "Luminantie", "Rood", "Groen", "Blauw", "Filterwaarden", "Voorinstellingen",
        /*  20 */ "Deler", "Laden", "Opslaan", "Egalisatie", "Drempel", "Egaliseren", "Histogram", "Grijs", "Licht", "Links",
        /*  30 */ "Boven", "Breedte", "Hoogte", "Kleur", "Hoeveelheid origineel beeld", "Lens", "Breking", "Parametervoorbeeld", "Kwaliteit", "DCT-methode",
        /*  40 */ "Afvlakfactor", "Grijswaarden", "Optimale Huffman", "Oorspronkelijke grootte", "Gecomprimeerde grootte", "Geavanceerd", "Progressief", "Compressie", "Afbeeldingsindex", "Fotometrisch",
        /*  50 */ "Info gescand document", "Naam", "Beschrijving", "Paginanaam", "Paginanummer", "van", "Horiz. positie (inch)", "Vert. positie (inch)", "Kleuren", "Transparant",
        /*  60 */ "Transparante kleur", "Interlaced", "Achtergrond", "Horiz. positie", "Vert. positie", "Vertraging", "Filter", "Golf", "Amplitude", "Golflengte",
        /*  70 */ "Fase", "Spiegelend", "Gebruikersfilter", "Morfologische filters", "Venstergrootte", "Maximum", "Minimum", "Opening", "Sluiting", "Draaien",
        /*  80 */ "Spiegelen", "Horizontaal", "Verticaal", "Beeld in frequentiedomein", "Selecteer het op te schonen gebied", "Wissen", "Herstellen", "Animeren", "Filter laden", "Filter opslaan",
        /*  90 */ "Reliëfkaart", "Afdrukken", "Marges", "inch", "Rechts", "Onder", "Positie", "Grootte", "Normaal", "Passend op pagina",
        /* 100 */ "Uitrekken tot pagina", "Opgegeven grootte", "Gammacorrectie", "Waarde", "Afdrukinstellingen", "Linkermarge", "Bovenmarge", "Rechtermarge", "Ondermarge", "Plaats/grootte",
        /* 110 */ "Linksboven", "Midden boven", "Rechtsboven", "Midden links", "Midden", "Midden rechts", "Linksonder", "Midden onder", "Rechtsonder", "Sluiten",
        /* 120 */ "Toepassen", "Maateenheden", "Eenheden", "Rate", "Alle afbeeldingen", "Video for Windows", "Bestand", "Geheugen", "Werkt het voorbeeld automatisch bij met de gekozen wijzigingen", "Alles afdrukken",
        /* 130 */ "Selectie afdrukken", "Gangbare afbeeldingsbestanden", "Alle bestanden", "HSV", "HSL", "RGB", "FFT", "Verscherpen", "Kanalen", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // msDutch names the language row; the slot each string fills depends on nothing but its
    // position in the array.
    FillDialogWordRow(msDutch, Words);
}
