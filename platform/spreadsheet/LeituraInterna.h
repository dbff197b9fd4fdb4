#pragma once

#include "platform/spreadsheet/Leitura.h"

namespace sheet::interno {

struct Celula
{
    int linha, coluna;
    QVariant valor;
};

// The used range around the cells that hold something, refused past the limits.
std::variant<Planilha, QString> monta(std::vector<Celula>& celulas, const QString& nome, const Limites& limites);

QString corrompida(const QString& nome, const QString& detalhe);
QString grande(const QString& nome);

// What of a .xls the library would read past its buffers for ("diretório", "texto"), or
// nothing when it may read the file.
QString defeito_xls(const QByteArray& arquivo);

} // namespace sheet::interno
