/*
 * Fills the msPortuguese row of DialogWordTable using the English list's ordering, so each index
 * names the same dialog word in both rows. FillAllDialogWords calls it once with the other
 * fillers.
 */
#include "core/iewordtable.h"

// Changes only the msPortuguese row, and a repeated call yields the same row.
void FillPortugueseWords() {
    // The inline numbers mark the index of each line's first entry. Slot 123 is "Taxa", and slot
    // 127 keeps the abbreviation "Mem". Slots 139 to 145 remain in English. "Valor" occupies both
    // value slots, 11 and 103, because lookups are by index rather than by text.
    static const char* const Words[] = {
        /*   0 */ "Pré-visualização", "Original", "Resultado", "OK", "Cancelar", "Bloquear pré-visualização", "Copiar resultado para o original", "Contraste", "Brilho", "Matiz",
        /*  10 */ "Saturação", "Valor", "Cor base", "Nova cor", "Luminosidade", "Vermelho", "Verde", "Azul", "Valores do filtro", "Predefinições",
        /*  20 */ "Divisor", "Carregar", "Salvar", "Equalização", "Limiar", "Equalizar", "Histograma", "Cinza", "Luz", "Esquerda",
        /*  30 */ "Topo", "Largura", "Altura", "Cor", "Quantidade da imagem original", "Lente", "Refração", "Pré-visualização dos parâmetros", "Qualidade", "Método DCT",
        /*  40 */ "Fator de suavização", "Escala de cinza", "Huffman otimizado", "Tamanho original", "Tamanho comprimido", "Avançado", "Progressivo", "Compressão", "Índice da imagem", "Fotométrico",
        /*  50 */ "Informações do documento digitalizado", "Nome", "Descrição", "Nome da página", "Número da página", "de", "Posição horiz. (pol.)", "Posição vert. (pol.)", "Cores", "Transparente",
        /*  60 */ "Cor transparente", "Entrelaçado", "Fundo", "Posição horiz.", "Posição vert.", "Tempo de espera", "Filtro", "Onda", "Amplitude", "Comprimento de onda",
        /*  70 */ "Fase", "Reflexivo", "Filtro do usuário", "Filtros morfológicos", "Tamanho da janela", "Máximo", "Mínimo", "Abertura", "Fechamento", "Girar",
        /*  80 */ "Espelhar", "Horizontal", "Vertical", "Imagem no domínio da frequência", "Selecione a região a limpar", "Limpar", "Redefinir", "Animar", "Carregar filtro", "Salvar filtro",
        /*  90 */ "Mapa de relevo", "Imprimir", "Margens", "polegadas", "Direita", "Base", "Posição", "Tamanho", "Normal", "Ajustar à página",
        /* 100 */ "Esticar à página", "Tamanho especificado", "Correção gama", "Valor", "Configurar impressão", "Margem esquerda", "Margem superior", "Margem direita", "Margem inferior", "Localização/tamanho",
        /* 110 */ "Superior esquerdo", "Superior central", "Superior direito", "Centro esquerdo", "Centro", "Centro direito", "Inferior esquerdo", "Inferior central", "Inferior direito", "Fechar",
        /* 120 */ "Aplicar", "Unidades de medida", "Unidades", "Taxa", "Todos os gráficos", "Video for Windows", "Arquivo", "Mem", "Atualiza automaticamente a pré-visualização com as alterações selecionadas", "Imprimir tudo",
        /* 130 */ "Imprimir seleção", "Arquivos gráficos comuns", "Todos os arquivos", "HSV", "HSL", "RGB", "FFT", "Nitidez", "Canais", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // Each non-null entry is copied to its index. The compiler requires the array to hold exactly
    // DialogWordCount pointers, which keeps later entries from drifting to wrong slots.
    FillDialogWordRow(msPortuguese, Words);
}
