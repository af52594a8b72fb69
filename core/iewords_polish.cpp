/*
 * Fills the msPolish row of DialogWordTable from an array aligned index for index with the English
 * list. One slot is deliberately left null, so lookups for it go through the English fallback in
 * GetDialogWord.
 */
#include "core/iewordtable.h"

// FillAllDialogWords calls this once. It writes only the msPolish row.
void FillPolishWords() {
    // Slot 123 is nullptr rather than a string. FillDialogWordRow skips it, and GetDialogWord then
    // returns the English "Rate" for msPolish index 123 whenever that slot converts to an empty
    // string. Slots 139 to 145 keep the English text.
    static const char* const Words[] = {
        /*   0 */ "Podgląd", "Oryginał", "Wynik", "OK", "Anuluj", "Zablokuj podgląd", "Kopiuj wynik do oryginału", "Kontrast", "Jasność", "Odcień",
        /*  10 */ "Nasycenie", "Wartość", "Kolor bazowy", "Nowy kolor", "Luminancja", "Czerwony", "Zielony", "Niebieski", "Wartości filtra", "Ustawienia wstępne",
        /*  20 */ "Dzielnik", "Wczytaj", "Zapisz", "Wyrównanie", "Próg", "Wyrównaj", "Histogram", "Szary", "Światło", "Lewo",
        /*  30 */ "Góra", "Szerokość", "Wysokość", "Kolor", "Ilość obrazu oryginalnego", "Soczewka", "Załamanie", "Podgląd parametrów", "Jakość", "Metoda DCT",
        /*  40 */ "Współczynnik wygładzania", "Skala szarości", "Optymalny Huffman", "Rozmiar oryginalny", "Rozmiar po kompresji", "Zaawansowane", "Progresywny", "Kompresja", "Indeks obrazu", "Fotometria",
        /*  50 */ "Informacje o zeskanowanym dokumencie", "Nazwa", "Opis", "Nazwa strony", "Numer strony", "z", "Poz. pozioma (cale)", "Poz. pionowa (cale)", "Kolory", "Przezroczysty",
        /*  60 */ "Kolor przezroczysty", "Z przeplotem", "Tło", "Poz. pozioma", "Poz. pionowa", "Opóźnienie", "Filtr", "Fala", "Amplituda", "Długość fali",
        /*  70 */ "Faza", "Odbijający", "Filtr użytkownika", "Filtry morfologiczne", "Rozmiar okna", "Maksimum", "Minimum", "Otwarcie", "Zamknięcie", "Obróć",
        /*  80 */ "Odbij", "Poziomo", "Pionowo", "Obraz w dziedzinie częstotliwości", "Zaznacz obszar do wyczyszczenia", "Wyczyść", "Resetuj", "Animuj", "Wczytaj filtr", "Zapisz filtr",
        /*  90 */ "Mapa wypukłości", "Drukuj", "Marginesy", "cale", "Prawo", "Dół", "Położenie", "Rozmiar", "Normalny", "Dopasuj do strony",
        /* 100 */ "Rozciągnij na stronę", "Podany rozmiar", "Korekcja gamma", "Wartość", "Ustawienia wydruku", "Lewy margines", "Górny margines", "Prawy margines", "Dolny margines", "Położenie/rozmiar",
        /* 110 */ "Lewy górny", "Środek u góry", "Prawy górny", "Środek z lewej", "Środek", "Środek z prawej", "Lewy dolny", "Środek u dołu", "Prawy dolny", "Zamknij",
        /* 120 */ "Zastosuj", "Jednostki miary", "Jednostki", nullptr, "Wszystkie grafiki", "Video for Windows", "Plik", "Pamięć", "Automatycznie odświeża podgląd po wybranych zmianach", "Drukuj wszystko",
        /* 130 */ "Drukuj zaznaczone", "Popularne pliki graficzne", "Wszystkie pliki", "HSV", "HSL", "RGB", "FFT", "Wyostrz", "Kanały", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // Null entries still count toward the required DialogWordCount length. Replacing a word with
    // nullptr keeps the indices aligned, whereas deleting it fails to compile.
    FillDialogWordRow(msPolish, Words);
}
