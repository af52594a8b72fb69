/*
 * Fills the msTurkish row of DialogWordTable from a positional list that follows the English
 * order. FillAllDialogWords calls it once with the other language fillers.
 */
#include "core/iewordtable.h"

// Only the msTurkish row is written, and repeated calls leave it unchanged.
void FillTurkishWords() {
    // The inline numbers give the index of each line's first entry. Slot 3 is "Tamam", and slot
    // 55, "of" in English, is "/". Slot 145 is "Sigdir", while slots 139 to 144 keep the English
    // words.
    static const char* const Words[] = {
        /*   0 */ "Önizleme", "Orjinal", "Sonuç", "Tamam", "İptal", "Önizlemeyi kilitle", "Sonucu orjinale kopyala", "Kontrast", "Parlaklık", "Renk tonu",
        /*  10 */ "Doygunluk", "Değer", "Temel renk", "Yeni renk", "Işıklılık", "Kırmızı", "Yeşil", "Mavi", "Filtre değerleri", "Hazır ayarlar",
        /*  20 */ "Bölen", "Yükle", "Kaydet", "Eşitleme", "Eşik", "Eşitle", "Histogram", "Gri", "Işık", "Sol",
        /*  30 */ "Üst", "Genişlik", "Yükseklik", "Renk", "Orjinal resim miktarı", "Mercek", "Kırılma", "Parametre önizleme", "Kalite", "DCT yöntemi",
        /*  40 */ "Yumuşatma katsayısı", "Gri tonlama", "En uygun Huffman", "Orjinal boyut", "Sıkıştırılmış boyut", "Gelişmiş", "Aşamalı", "Sıkıştırma", "Resim sırası", "Fotometrik",
        /*  50 */ "Taranan belge bilgisi", "Ad", "Açıklama", "Sayfa adı", "Sayfa numarası", "/", "Yatay konum (inç)", "Dikey konum (inç)", "Renkler", "Saydam",
        /*  60 */ "Saydam renk", "Geçmeli", "Arka plan", "Yatay konum", "Dikey konum", "Gecikme süresi", "Filtre", "Dalga", "Genlik", "Dalga boyu",
        /*  70 */ "Faz", "Yansıtıcı", "Kullanıcı filtresi", "Morfolojik filtreler", "Pencere boyutu", "En büyük", "En küçük", "Açma", "Kapama", "Döndür",
        /*  80 */ "Çevir", "Yatay", "Dikey", "Frekans alanı resmi", "Temizlenecek bölgeyi seçin", "Temizle", "Sıfırla", "Canlandır", "Filtre yükle", "Filtre kaydet",
        /*  90 */ "Kabartma haritası", "Yazdır", "Kenar boşlukları", "inç", "Sağ", "Alt", "Konum", "Boyut", "Normal", "Sayfaya sığdır",
        /* 100 */ "Sayfaya yay", "Belirtilen boyut", "Gama düzeltmesi", "Değer", "Yazdırma ayarları", "Sol kenar boşluğu", "Üst kenar boşluğu", "Sağ kenar boşluğu", "Alt kenar boşluğu", "Konum/boyut",
        /* 110 */ "Sol üst", "Üst orta", "Sağ üst", "Sol orta", "Orta", "Sağ orta", "Sol alt", "Alt orta", "Sağ alt", "Kapat",
        /* 120 */ "Uygula", "Ölçü birimleri", "Birimler", "Oran", "Tüm grafikler", "Video for Windows", "Dosya", "Bellek", "Seçtiğiniz değişikliklerle önizlemeyi otomatik olarak günceller", "Tümünü yazdır",
        /* 130 */ "Seçileni yazdır", "Yaygın grafik dosyaları", "Tüm dosyalar", "HSV", "HSL", "RGB", "FFT", "Keskinleştir", "Kanallar", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Sigdir",
    };
    // Each non-null entry lands at its index. The fixed-length array reference makes a wrong entry
    // count a compile error.
    FillDialogWordRow(msTurkish, Words);
}
