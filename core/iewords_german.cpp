/*
 * Fills the msGerman row of DialogWordTable with translations placed at the same indices as their
 * English counterparts. FillAllDialogWords calls it once among the other language fillers.
 */
#include "core/iewordtable.h"

// Only the msGerman row changes, and repeated calls produce the same contents.
void FillGermanWords() {
    // The inline numbers give each line's starting index. The two English "Value" slots get
    // different texts here: "Helligkeitswert" at 11 and "Wert" at 103. This works because each
    // index is its own slot. Slot 123 stays "Rate", and slots 139 to 145 stay in English.
    static const char* const Words[] = {
        /*   0 */ "Vorschau", "Quelle", "Ergebnis", "OK", "Abbrechen", "Vorschau sperren", "Ergebnis in Quelle kopieren", "Kontrast", "Helligkeit", "Farbton",
        /*  10 */ "Sättigung", "Helligkeitswert", "Grundfarbe", "Neue Farbe", "Luminanz", "Rot", "Grün", "Blau", "Filterwerte", "Voreinstellungen",
        /*  20 */ "Divisor", "Laden", "Speichern", "Ausgleich", "Schwellenwert", "Ausgleichen", "Histogramm", "Grau", "Licht", "Links",
        /*  30 */ "Oben", "Breite", "Höhe", "Farbe", "Menge des Originalbildes", "Linse", "Brechung", "Parametervorschau", "Qualität", "DCT-Methode",
        /*  40 */ "Glättungsfaktor", "Graustufen", "Optimaler Huffman", "Originalgröße", "Komprimierte Größe", "Erweitert", "Progressiv", "Kompression", "Bildindex", "Photometrie",
        /*  50 */ "Info zum gescannten Dokument", "Name", "Beschreibung", "Seitenname", "Seitennummer", "von", "Horiz. Position (Zoll)", "Vert. Position (Zoll)", "Farben", "Transparent",
        /*  60 */ "Transparente Farbe", "Interlaced", "Hintergrund", "Horiz. Position", "Vert. Position", "Verzögerung", "Filter", "Welle", "Amplitude", "Wellenlänge",
        /*  70 */ "Phase", "Spiegelnd", "Benutzerfilter", "Morphologische Filter", "Fenstergröße", "Maximum", "Minimum", "Öffnen", "Schließen", "Drehen",
        /*  80 */ "Spiegeln", "Horizontal", "Vertikal", "Bild im Frequenzbereich", "Zu bereinigenden Bereich wählen", "Löschen", "Zurücksetzen", "Animieren", "Filter laden", "Filter speichern",
        /*  90 */ "Bump-Map", "Drucken", "Ränder", "Zoll", "Rechts", "Unten", "Position", "Größe", "Normal", "An Seite anpassen",
        /* 100 */ "Auf Seite strecken", "Angegebene Größe", "Gammakorrektur", "Wert", "Druckeinrichtung", "Linker Rand", "Oberer Rand", "Rechter Rand", "Unterer Rand", "Lage/Größe",
        /* 110 */ "Oben links", "Oben Mitte", "Oben rechts", "Mitte links", "Mitte", "Mitte rechts", "Unten links", "Unten Mitte", "Unten rechts", "Schließen",
        /* 120 */ "Übernehmen", "Maßeinheiten", "Einheiten", "Rate", "Alle Grafiken", "Video for Windows", "Datei", "Speicher", "Aktualisiert die Vorschau automatisch mit den gewählten Änderungen", "Alle drucken",
        /* 130 */ "Auswahl drucken", "Gängige Grafikdateien", "Alle Dateien", "HSV", "HSL", "RGB", "FFT", "Schärfen", "Kanäle", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // Non-null entries are copied by index. An array length other than DialogWordCount does not
    // compile, so a dropped word cannot shift the rest.
    FillDialogWordRow(msGerman, Words);
}
