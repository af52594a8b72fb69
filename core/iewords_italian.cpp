/*
 * Fills the msItalian row of DialogWordTable, keeping each translation at the index of its English
 * source word. FillAllDialogWords calls it once alongside the other languages.
 */
#include "core/iewordtable.h"

// Affects only the msItalian row. Calling it again rewrites identical text.
void FillItalianWords() {
    // The inline numbers give the index of each line's first word. Slot 123 holds "Qualità", the
    // same text as slot 38, yet the two remain distinct slots. Slot 145 is translated as "Adatta",
    // while slots 139 to 144 keep the English text. Slot 2 reads "Elaborata" where English has
    // "Result".
    static const char* const Words[] = {
        /*   0 */ "Anteprima", "Originale", "Elaborata", "OK", "Annulla", "Blocca anteprima", "Copia elaborata su originale", "Contrasto", "Luminosità", "Tinta",
        /*  10 */ "Saturazione", "Valore", "Colore base", "Nuovo colore", "Luminanza", "Rosso", "Verde", "Blu", "Valori filtro", "Predefiniti",
        /*  20 */ "Divisore", "Carica", "Salva", "Equalizzazione", "Soglia", "Equalizza", "Istogramma", "Grigio", "Luce", "Sinistra",
        /*  30 */ "Alto", "Larghezza", "Altezza", "Colore", "Quantità immagine originale", "Lente", "Rifrazione", "Anteprima parametri", "Qualità", "Metodo DCT",
        /*  40 */ "Fattore di smussatura", "Scala di grigi", "Huffman ottimizzato", "Dimensione originale", "Dimensione compressa", "Avanzate", "Progressivo", "Compressione", "Indice immagine", "Fotometria",
        /*  50 */ "Informazioni documento acquisito", "Nome", "Descrizione", "Nome pagina", "Numero pagina", "di", "Posiz. orizz. (pollici)", "Posiz. vert. (pollici)", "Colori", "Trasparente",
        /*  60 */ "Colore trasparente", "Interlacciato", "Sfondo", "Posiz. orizz.", "Posiz. vert.", "Ritardo", "Filtro", "Onda", "Ampiezza", "Lunghezza d'onda",
        /*  70 */ "Fase", "Riflettente", "Filtro utente", "Filtri morfologici", "Dimensione finestra", "Massimo", "Minimo", "Apertura", "Chiusura", "Ruota",
        /*  80 */ "Capovolgi", "Orizzontale", "Verticale", "Immagine nel dominio della frequenza", "Seleziona la regione da pulire", "Pulisci", "Ripristina", "Anima", "Carica filtro", "Salva filtro",
        /*  90 */ "Mappa di rilievo", "Stampa", "Margini", "pollici", "Destra", "Basso", "Posizione", "Dimensione", "Normale", "Adatta alla pagina",
        /* 100 */ "Estendi alla pagina", "Dimensione specificata", "Correzione gamma", "Valore", "Imposta stampa", "Margine sinistro", "Margine superiore", "Margine destro", "Margine inferiore", "Posizione/dimensione",
        /* 110 */ "In alto a sinistra", "In alto al centro", "In alto a destra", "Al centro a sinistra", "Centro", "Al centro a destra", "In basso a sinistra", "In basso al centro", "In basso a destra", "Chiudi",
        /* 120 */ "Applica", "Unità di misura", "Unità", "Qualità", "Tutte le immagini", "Video for Windows", "File", "Mem", "Aggiorna automaticamente l'anteprima con le modifiche selezionate", "Stampa tutto",
        /* 130 */ "Stampa selezionate", "File grafici comuni", "Tutti i file", "HSV", "HSL", "RGB", "FFT", "Nitidezza", "Canali", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Adatta",
    };
    // FillDialogWordRow copies every non-null entry. Because the parameter is an array reference
    // of size DialogWordCount, any list of a different length is rejected by the compiler.
    FillDialogWordRow(msItalian, Words);
}
