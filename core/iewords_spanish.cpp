/*
 * Fills the msSpanish row of DialogWordTable from a positional list matching the English order.
 * FillAllDialogWords calls it once among the language fillers.
 */
#include "core/iewordtable.h"

// Writes only the msSpanish row, and repeat calls rewrite the same text.
void FillSpanishWords() {
    // The inline numbers give each line's starting index. Slot 3 is "Aceptar" rather than "OK",
    // and slot 145 is translated as "Ajustar". Slot 123 stays "Rate", and slots 139 to 144 keep
    // the English words. "Valor" fills both slot 11 and slot 103.
    static const char* const Words[] = {
        /*   0 */ "Vista previa", "Original", "Resultado", "Aceptar", "Cancelar", "Bloquear vista previa", "Copiar resultado al original", "Contraste", "Brillo", "Tono",
        /*  10 */ "Saturación", "Valor", "Color base", "Color nuevo", "Luminosidad", "Rojo", "Verde", "Azul", "Valores del filtro", "Valores predefinidos",
        /*  20 */ "Divisor", "Cargar", "Guardar", "Ecualización", "Umbral", "Ecualizar", "Histograma", "Gris", "Luz", "Izquierda",
        /*  30 */ "Arriba", "Ancho", "Alto", "Color", "Cantidad de imagen original", "Lente", "Refracción", "Vista previa de parámetros", "Calidad", "Método DCT",
        /*  40 */ "Factor de suavizado", "Escala de grises", "Huffman óptimo", "Tamaño original", "Tamaño comprimido", "Avanzado", "Progresivo", "Compresión", "Índice de imagen", "Fotométrico",
        /*  50 */ "Información del documento escaneado", "Nombre", "Descripción", "Nombre de página", "Número de página", "de", "Posición horiz. (pulgadas)", "Posición vert. (pulgadas)", "Colores", "Transparente",
        /*  60 */ "Color transparente", "Entrelazado", "Fondo", "Posición horiz.", "Posición vert.", "Tiempo de retardo", "Filtro", "Onda", "Amplitud", "Longitud de onda",
        /*  70 */ "Fase", "Reflectante", "Filtro de usuario", "Filtros morfológicos", "Tamaño de ventana", "Máximo", "Mínimo", "Apertura", "Cierre", "Girar",
        /*  80 */ "Voltear", "Horizontal", "Vertical", "Imagen en el dominio de frecuencia", "Seleccione la región a limpiar", "Borrar", "Restablecer", "Animar", "Cargar filtro", "Guardar filtro",
        /*  90 */ "Mapa de relieve", "Imprimir", "Márgenes", "pulgadas", "Derecha", "Abajo", "Posición", "Tamaño", "Normal", "Ajustar a la página",
        /* 100 */ "Estirar a la página", "Tamaño especificado", "Corrección gamma", "Valor", "Configurar impresión", "Margen izquierdo", "Margen superior", "Margen derecho", "Margen inferior", "Ubicación/tamaño",
        /* 110 */ "Arriba izquierda", "Arriba centro", "Arriba derecha", "Centro izquierda", "Centro", "Centro derecha", "Abajo izquierda", "Abajo centro", "Abajo derecha", "Cerrar",
        /* 120 */ "Aplicar", "Unidades de medida", "Unidades", "Rate", "Todos los gráficos", "Video for Windows", "Archivo", "Mem", "Actualiza automáticamente la vista previa con los cambios seleccionados", "Imprimir todo",
        /* 130 */ "Imprimir selección", "Archivos gráficos comunes", "Todos los archivos", "HSV", "HSL", "RGB", "FFT", "Enfocar", "Canales", "pixel",
        /* 140 */ "frames", "bit", "byte", "dpi", "KB", "Ajustar",
    };
    // FillDialogWordRow stores each non-null pointer at its position. The array-reference
    // parameter refuses any list whose length differs from DialogWordCount, so insertions must be
    // matched by a change to that constant.
    FillDialogWordRow(msSpanish, Words);
}
