/*
 * Fills the msFrench row of DialogWordTable from an array ordered exactly like the English one, so
 * the word at position N translates English word N. FillAllDialogWords invokes it once with the
 * other language fillers.
 */
#include "core/iewordtable.h"

// Touches only the msFrench row. Running it twice leaves the same result as running it once.
void FillFrenchWords() {
    // The inline numbers mark the index of each line's first entry. Slot 3 is "Ok" and slot 123
    // keeps the English "Rate". Slots 139 to 145 ("pixel" through "Fit") are also the English
    // text. Both "Valeur" slots, 11 and 103, are kept separately because callers address them by
    // index.
    static const char* const Words[] = {
        /*   0 */ "Aperçu", "Source", "Résultat", "Ok", "Annuler", "Verrouiller l'aperçu", "Copier le résultat dans la source", "Contraste", "Luminosité", "Teinte",
        /*  10 */ "Saturation", "Valeur", "Couleur de base", "Nouvelle couleur", "Luminance", "Rouge", "Vert", "Bleu", "Valeurs du filtre", "Préréglages",
        /*  20 */ "Diviseur", "Charger", "Enregistrer", "Égalisation", "Seuil", "Égaliser", "Histogramme", "Gris", "Lumière", "Gauche",
        /*  30 */ "Haut", "Largeur", "Hauteur", "Couleur", "Quantité de l'image source", "Lentille", "Réfraction", "Aperçu des paramètres", "Qualité", "Méthode DCT",
        /*  40 */ "Facteur de lissage", "Niveaux de gris", "Huffman optimal", "Taille d'origine", "Taille compressée", "Avancé", "Progressif", "Compression", "Index de l'image", "Photométrie",
        /*  50 */ "Infos du document numérisé", "Nom", "Description", "Nom de la page", "Numéro de page", "de", "Position horiz. (pouce)", "Position vert. (pouce)", "Couleurs", "Transparent",
        /*  60 */ "Couleur transparente", "Entrelacé", "Arrière-plan", "Position horiz.", "Position vert.", "Délai", "Filtre", "Onde", "Amplitude", "Longueur d'onde",
        /*  70 */ "Phase", "Réfléchissant", "Filtre utilisateur", "Filtres morphologiques", "Taille de la fenêtre", "Maximum", "Minimum", "Ouverture", "Fermeture", "Rotation",
        /*  80 */ "Retourner", "Horizontal", "Vertical", "Image du domaine fréquentiel", "Sélectionnez la zone à nettoyer", "Effacer", "Réinitialiser", "Animer", "Charger le filtre", "Enregistrer le filtre",
        /*  90 */ "Carte de relief", "Imprimer", "Marges", "pouces", "Droite", "Bas", "Position", "Taille", "Normal", "Ajuster à la page",
        /* 100 */ "Étirer à la page", "Taille spécifiée", "Correction gamma", "Valeur", "Configuration de l'impression", "Marge gauche", "Marge haute", "Marge droite", "Marge basse", "Emplacement/taille",
        /* 110 */ "En haut à gauche", "En haut au centre", "En haut à droite", "Au centre à gauche", "Centre", "Au centre à droite", "En bas à gauche", "En bas au centre", "En bas à droite", "Fermer",
        /* 120 */ "Appliquer", "Unités de mesure", "Unités", "Rate", "Tous les graphiques", "Video for Windows", "Fichier", "Mém", "Met à jour automatiquement l'aperçu avec les modifications choisies", "Tout imprimer",
        /* 130 */ "Imprimer la sélection", "Fichiers graphiques courants", "Tous les fichiers", "HSV", "HSL", "RGB", "FFT", "Netteté", "Canaux", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // FillDialogWordRow stores each non-null pointer at its index. The fixed-size array reference
    // makes the compiler reject a list that does not have exactly DialogWordCount entries.
    FillDialogWordRow(msFrench, Words);
}
