/*
 * Fills the msFinnish row of DialogWordTable from a positional array whose slots line up with the
 * English list index for index. FillAllDialogWords calls it along with the other language fillers.
 */
#include "core/iewordtable.h"

// Writes only the msFinnish row, so a repeat call rewrites the same slots with the same text and
// leaves the other rows untouched.
void FillFinnishWords() {
    // Each inline number is the index of the first entry on that line. For example, "Arvo" sits at
    // 11 and again at 103, matching the two English "Value" slots. Slot 55, which is "of" in
    // English, holds "/" here. Slots 139 to 145 keep the English text.
    static const char* const Words[] = {
        /*   0 */ "Esikatselu", "Alkuperäinen", "Tulos", "OK", "Peruuta", "Lukitse esikatselu", "Kopioi tulos alkuperäiseen", "Kontrasti", "Kirkkaus", "Sävy",
        /*  10 */ "Kylläisyys", "Arvo", "Perusväri", "Uusi väri", "Luminanssi", "Punainen", "Vihreä", "Sininen", "Suodatinarvot", "Esiasetukset",
        /*  20 */ "Jakaja", "Lataa", "Tallenna", "Tasoitus", "Kynnys", "Tasoita", "Histogrammi", "Harmaa", "Valo", "Vasen",
        /*  30 */ "Ylä", "Leveys", "Korkeus", "Väri", "Alkuperäisen kuvan määrä", "Linssi", "Taittuminen", "Parametrien esikatselu", "Laatu", "DCT-menetelmä",
        /*  40 */ "Pehmennyskerroin", "Harmaasävy", "Optimaalinen Huffman", "Alkuperäinen koko", "Pakattu koko", "Lisäasetukset", "Progressiivinen", "Pakkaus", "Kuvan indeksi", "Fotometrinen",
        /*  50 */ "Skannatun asiakirjan tiedot", "Nimi", "Kuvaus", "Sivun nimi", "Sivunumero", "/", "Vaakasijainti (tuumaa)", "Pystysijainti (tuumaa)", "Värit", "Läpinäkyvä",
        /*  60 */ "Läpinäkyvä väri", "Lomitettu", "Tausta", "Vaakasijainti", "Pystysijainti", "Viive", "Suodatin", "Aalto", "Amplitudi", "Aallonpituus",
        /*  70 */ "Vaihe", "Heijastava", "Käyttäjän suodatin", "Morfologiset suodattimet", "Ikkunan koko", "Maksimi", "Minimi", "Avaus", "Sulkeminen", "Kierrä",
        /*  80 */ "Käännä", "Vaaka", "Pysty", "Taajuustason kuva", "Valitse puhdistettava alue", "Tyhjennä", "Palauta", "Animoi", "Lataa suodatin", "Tallenna suodatin",
        /*  90 */ "Kohokartta", "Tulosta", "Reunukset", "tuumaa", "Oikea", "Ala", "Sijainti", "Koko", "Normaali", "Sovita sivulle",
        /* 100 */ "Venytä sivulle", "Määritetty koko", "Gammakorjaus", "Arvo", "Tulostusasetukset", "Vasen reunus", "Yläreunus", "Oikea reunus", "Alareunus", "Sijainti/koko",
        /* 110 */ "Ylhäällä vasemmalla", "Ylhäällä keskellä", "Ylhäällä oikealla", "Keskellä vasemmalla", "Keskellä", "Keskellä oikealla", "Alhaalla vasemmalla", "Alhaalla keskellä", "Alhaalla oikealla", "Sulje",
        /* 120 */ "Käytä", "Mittayksiköt", "Yksiköt", "Nopeus", "Kaikki kuvat", "Video for Windows", "Tiedosto", "Muisti", "Päivittää esikatselun automaattisesti valitsemillasi muutoksilla", "Tulosta kaikki",
        /* 130 */ "Tulosta valitut", "Yleiset kuvatiedostot", "Kaikki tiedostot", "HSV", "HSL", "RGB", "FFT", "Terävöitä", "Kanavat", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // Copies every non-null entry into the row. Because the array must have exactly
    // DialogWordCount entries, one entry too few or too many is a compile error rather than a
    // misaligned row.
    FillDialogWordRow(msFinnish, Words);
}
