/*
 * Supplies the Danish strings of the dialog word table: a static array of 146 entries, ten per
 * row, with the comment opening each row naming the index of its first entry, passed to
 * FillDialogWordRow under msDanish.
 */
#include "core/iewordtable.h"

void FillDanishWords() {
    // Each string's array position is its word index, so entries are changed in place only,
    // because an insertion or removal moves every later index. Index 103 repeats the text at index
    // 11, and the final row is identical to that of the other language files shown. Being static,
    // the array and its pointers last for the whole program run.
    static const char* const Words[] = {
        /*   0 */ "Eksempel", "Original", "Resultat", "OK", "Annuller", "Lås eksempel", "Kopier resultat til original", "Kontrast", "Lysstyrke", "Farvetone",
        /*  10 */ "Mætning", "Værdi", "Grundfarve", "Ny farve", "Luminans", "Rød", "Grøn", "Blå", "Filterværdier", "Forudindstillinger",
        /*  20 */ "Divisor", "Indlæs", "Gem", "Udjævning", "Tærskel", "Udjævn", "Histogram", "Grå", "Lys", "Venstre",
        /*  30 */ "Top", "Bredde", "Højde", "Farve", "Mængde af originalbillede", "Linse", "Brydning", "Eksempel på parametre", "Kvalitet", "DCT-metode",
        /*  40 */ "Udglatningsfaktor", "Gråtoner", "Optimal Huffman", "Original størrelse", "Komprimeret størrelse", "Avanceret", "Progressiv", "Komprimering", "Billedindeks", "Fotometrisk",
        /*  50 */ "Info om scannet dokument", "Navn", "Beskrivelse", "Sidenavn", "Sidenummer", "af", "Vandret position (tommer)", "Lodret position (tommer)", "Farver", "Gennemsigtig",
        /*  60 */ "Gennemsigtig farve", "Interlaced", "Baggrund", "Vandret position", "Lodret position", "Forsinkelse", "Filter", "Bølge", "Amplitude", "Bølgelængde",
        /*  70 */ "Fase", "Reflekterende", "Brugerfilter", "Morfologiske filtre", "Vinduesstørrelse", "Maksimum", "Minimum", "Åbning", "Lukning", "Roter",
        /*  80 */ "Vend", "Vandret", "Lodret", "Billede i frekvensdomænet", "Vælg området der skal renses", "Ryd", "Nulstil", "Animer", "Indlæs filter", "Gem filter",
        /*  90 */ "Relief-kort", "Udskriv", "Margener", "tommer", "Højre", "Bund", "Placering", "Størrelse", "Normal", "Tilpas til side",
        /* 100 */ "Stræk til side", "Angivet størrelse", "Gammakorrektion", "Værdi", "Udskriftsopsætning", "Venstre margen", "Topmargen", "Højre margen", "Bundmargen", "Placering/størrelse",
        /* 110 */ "Øverst til venstre", "Øverst i midten", "Øverst til højre", "Midt til venstre", "Midte", "Midt til højre", "Nederst til venstre", "Nederst i midten", "Nederst til højre", "Luk",
        /* 120 */ "Anvend", "Måleenheder", "Enheder", "Hastighed", "Al grafik", "Video for Windows", "Fil", "Hukommelse", "Opdaterer automatisk eksemplet med de ændringer du har valgt", "Udskriv alle",
        /* 130 */ "Udskriv valgte", "Almindelige grafikfiler", "Alle filer", "HSV", "HSL", "RGB", "FFT", "Gør skarpere", "Kanaler", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // msDanish picks the language row; where each string lands is decided only by its position in
    // the array.
    FillDialogWordRow(msDanish, Words);
}
