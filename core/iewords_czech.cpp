/*
 * Supplies the Czech strings of the dialog word table: one static array of 146 entries, ten to a
 * row, the comment at each row's start giving the index of its first entry, handed to
 * FillDialogWordRow under msCzech.
 */
#include "core/iewordtable.h"

void FillCzechWords() {
    // A string's position is its word index, so an entry can only be replaced in place, since
    // inserting or removing one shifts every later index. Index 103 holds the same text as index
    // 11, and the last row matches the other language files shown word for word. The array is
    // static, so its pointers stay valid for the program's whole run.
    static const char* const Words[] = {
        /*   0 */ "Náhled", "Originál", "Výsledek", "OK", "Storno", "Zamknout náhled", "Kopírovat výsledek do originálu", "Kontrast", "Jas", "Odstín",
        /*  10 */ "Sytost", "Hodnota", "Základní barva", "Nová barva", "Světlost", "Červená", "Zelená", "Modrá", "Hodnoty filtru", "Předvolby",
        /*  20 */ "Dělitel", "Načíst", "Uložit", "Vyrovnání", "Práh", "Vyrovnat", "Histogram", "Šedá", "Světlo", "Vlevo",
        /*  30 */ "Nahoře", "Šířka", "Výška", "Barva", "Množství původního obrázku", "Čočka", "Lom", "Náhled parametrů", "Kvalita", "Metoda DCT",
        /*  40 */ "Faktor vyhlazení", "Stupně šedi", "Optimální Huffman", "Původní velikost", "Komprimovaná velikost", "Pokročilé", "Progresivní", "Komprese", "Index obrázku", "Fotometrie",
        /*  50 */ "Informace o naskenovaném dokumentu", "Název", "Popis", "Název stránky", "Číslo stránky", "z", "Vodor. pozice (palce)", "Svislá pozice (palce)", "Barvy", "Průhledný",
        /*  60 */ "Průhledná barva", "Prokládaný", "Pozadí", "Vodor. pozice", "Svislá pozice", "Zpoždění", "Filtr", "Vlna", "Amplituda", "Vlnová délka",
        /*  70 */ "Fáze", "Odrazový", "Uživatelský filtr", "Morfologické filtry", "Velikost okna", "Maximum", "Minimum", "Otevření", "Uzavření", "Otočit",
        /*  80 */ "Převrátit", "Vodorovně", "Svisle", "Obraz ve frekvenční oblasti", "Vyberte oblast k vyčištění", "Vymazat", "Obnovit", "Animovat", "Načíst filtr", "Uložit filtr",
        /*  90 */ "Reliéfní mapa", "Tisk", "Okraje", "palce", "Vpravo", "Dole", "Pozice", "Velikost", "Normální", "Přizpůsobit stránce",
        /* 100 */ "Roztáhnout na stránku", "Zadaná velikost", "Korekce gama", "Hodnota", "Nastavení tisku", "Levý okraj", "Horní okraj", "Pravý okraj", "Dolní okraj", "Umístění/velikost",
        /* 110 */ "Vlevo nahoře", "Nahoře uprostřed", "Vpravo nahoře", "Vlevo uprostřed", "Střed", "Vpravo uprostřed", "Vlevo dole", "Dole uprostřed", "Vpravo dole", "Zavřít",
        /* 120 */ "Použít", "Měrné jednotky", "Jednotky", "Rychlost", "Všechny obrázky", "Video for Windows", "Soubor", "Paměť", "Automaticky aktualizuje náhled podle zvolených změn", "Tisknout vše",
        /* 130 */ "Tisknout vybrané", "Běžné grafické soubory", "Všechny soubory", "HSV", "HSL", "RGB", "FFT", "Doostřit", "Kanály", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // The msCzech key selects the language row; which slot each string fills follows from its
    // array position alone.
    FillDialogWordRow(msCzech, Words);
}
