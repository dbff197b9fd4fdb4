#include "platform/spreadsheet/LeituraInterna.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <freexl.h>

using namespace Qt::StringLiterals;

namespace sheet {

namespace {
struct Fecha
{
    const void* h = nullptr;
    ~Fecha()
    {
        if (h)
            freexl_close(h);
    }
};
} // namespace

std::variant<Planilha, QString> leXls(const QString& arquivo, const Limites& limites)
{
    using interno::corrompida;
    const QString nome = QFileInfo(arquivo).fileName();
    if (QFileInfo(arquivo).size() > limites.arquivo)
        return interno::grande(nome);
    Fecha f;
    const QByteArray caminho = QFile::encodeName(arquivo);
    int rc = freexl_open(caminho.constData(), &f.h);
    if (rc != FREEXL_OK)
        return corrompida(nome, u"código %1"_s.arg(rc));
    unsigned int info = 0;
    if (freexl_get_info(f.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return u"A planilha %1 está protegida por senha."_s.arg(nome);
    if (freexl_get_info(f.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return corrompida(nome, u"nenhuma folha"_s);
    // the library does not tell which sheet was active when the file was saved: the first one
    if ((rc = freexl_select_active_worksheet(f.h, 0)) != FREEXL_OK)
        return corrompida(nome, u"código %1"_s.arg(rc));
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if ((rc = freexl_worksheet_dimensions(f.h, &linhas, &colunas)) != FREEXL_OK)
        return corrompida(nome, u"código %1"_s.arg(rc));
    if (linhas > unsigned(limites.linhas) || colunas > limites.colunas || qint64(linhas) * colunas > limites.celulas)
        return interno::grande(nome);
    std::vector<interno::Celula> celulas;
    for (unsigned int l = 0; l < linhas; ++l) {
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if ((rc = freexl_get_cell_value(f.h, l, c, &v)) != FREEXL_OK)
                return corrompida(nome, u"código %1"_s.arg(rc));
            QVariant valor;
            switch (v.type) {
            case FREEXL_CELL_INT:
                valor = double(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                valor = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                valor = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
                valor = QDate::fromString(QString::fromLatin1(v.value.text_value), u"yyyy-MM-dd"_s);
                break;
            case FREEXL_CELL_DATETIME:
                valor = QDateTime::fromString(QString::fromLatin1(v.value.text_value), u"yyyy-MM-dd hh:mm:ss"_s);
                break;
            case FREEXL_CELL_TIME:
                valor = QTime::fromString(QString::fromLatin1(v.value.text_value), u"hh:mm:ss"_s);
                break;
            default:
                continue;
            }
            if (!valor.isValid() || (valor.typeId() != QMetaType::QString && valor.typeId() != QMetaType::Double
                                     && !valor.toString().size()))
                valor = QString::fromUtf8(v.value.text_value);
            celulas.push_back({int(l), int(c), std::move(valor)});
        }
    }
    return interno::monta(celulas, nome, limites);
}

} // namespace sheet
