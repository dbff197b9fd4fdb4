#pragma once

#include "platform/labelprint/labelprint.h"
#include "platform/money/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

// Rules of the product labels (no widgets): the label queue (one for the whole database), the
// layout row, the texts of a label and the thermal printer job.

namespace db { class Database; }

namespace etiquetas {

struct Etiqueta
{
    QVariant id;
    QString codigo;     // VAR1
    QString referencia; // VAR2
    QString descricao;  // VAR3
    QString barras;     // VAR4
    money::Decimal preco1, preco2, preco3; // VAR5-VAR7
    QString obs;        // VAR8
};

// ---- the queue
std::vector<Etiqueta> fila(db::Database& db);
// `quantidade` labels of the same values; one unit of work.
void insere(db::Database& db, const Etiqueta& e, int quantidade);
void remove(db::Database& db, const QVariant& id);
void remove_todas(db::Database& db);
// The same observation on every queued label.
void observacao_em_todas(db::Database& db, const QString& texto);

// ---- the layout
struct Campo
{
    bool visivel = false;
    int vert = 0, horiz = 0, fonte = 0;
    QString prefixo;
    bool operator==(const Campo&) const = default;
};
struct CampoBarras
{
    bool visivel = false;
    int vert = 0, horiz = 0, altura = 0, fina = 0, larga = 0;
    QString tipo;
    bool operator==(const CampoBarras&) const = default;
};
enum CampoTexto { Codigo, Referencia, Descricao, Preco1, Preco2, Preco3, Obs, Outro, NCampos };
struct Layout
{
    QVariant id; // empty until the first save
    Campo campos[NCampos];
    CampoBarras barras;
    int colunas = 1;     // labels per row
    int maxDescricao = 0; // ETQ_HORIZ: characters of the description
    int vert = 0;        // ETQ_VERT: columns apart (thermal), label height (sheets)
    double topo = 0, esquerda = 0, direita = 0, espacamento = 0; // sheet margins, mm
    int temperatura = 0;
    QString tipo;        // "Ppla", "Pplb", "Epl2", "ZPLII"
    bool operator==(const Layout&) const = default;
};
// The grid rows' captions and the columns of each field.
QString rotulo(CampoTexto c);
QString coluna(CampoTexto c);
// The first layout row of the table (defaults when there is none).
Layout le_layout(db::Database& db);
// Saves, in one unit, the layout when it differs from `lido` (what the window read: the first row,
// or none) and the company's ETQ_IMP when `impressora` differs from `impressoraLida`. Each is
// compared under its lock with what was read: a layout or printer another terminal changed since,
// a first layout another one saved, or a layout row deleted is refused (a db::Error), nothing
// written.
void grava_layout(db::Database& db, Layout& l, const Layout& lido, int empresa, const QString& impressora,
                  const QString& impressoraLida);

// ---- printing
inline const QString jatoTinta = QStringLiteral("Jato Tinta");
inline const QString miniImpressoras = QStringLiteral("Mini Impressoras");

// "R$ 2.500,50"
QString preco(const money::Decimal& v);
// What one label prints, in field order: each visible text field with its prefix (the
// description cut to the layout's length, prefix included), and the barcode.
struct Item
{
    bool barras = false;
    int x = 0, y = 0, fonte = 0;
    QString texto;
};
std::vector<Item> itens(const Layout& l, const Etiqueta& e);

// The printer language of ETQ_TIPO; anything unknown is PPLA.
labelprint::Linguagem linguagem(const QString& tipo);
// The refusal of a layout whose labels per row are outside 1-3; empty when it prints.
QString recusa_colunas(const Layout& l);
// The job of the whole queue: `colunas` labels side by side on each printer label, the column
// n (from 0) moved right by n × ETQ_VERT. With a column count outside 1-3 nothing is printed.
// A label whose code the printer's symbology cannot take prints without its bars; `avisos`
// gets a line naming its product.
QByteArray trabalho_termico(const Layout& l, const std::vector<Etiqueta>& fila, QStringList* avisos = nullptr);

// zint's symbology of the sheet's barcode type: "1" EAN-8, "2" EAN-13, "3" Code 39,
// "4" Code 128, "5" UPC-A, "6" Interleaved 2 of 5, anything else Code 128. A code typed whole
// (EAN-8 of 8 digits, EAN-13 of 13, UPC-A of 12) has its check digit verified, not added again.
int simbologia_folha(const QString& tipo, const QString& dados);
// A code the sheet's EAN-8, EAN-13 or UPC-A cannot print as it is (7 or 8 digits, 12 or 13, 11
// or 12, a given check digit right): the symbology's name; empty when it prints. zint would pad
// a shorter code with zeros into another number.
QString simbologia_recusada(const QString& tipo, const QString& dados);
// Why a label of the sheet goes without its bars (a control character in the code, a code its
// symbology cannot carry, such as letters in Interleaved 2 of 5); empty when they print.
QString recusa_barras_folha(const QString& tipo, const QString& dados);
// The code as the sheet's symbology prints it: on the EAN-13 sheet a UPC-A (12 digits, its check
// digit right) gets its EAN-13 form, a leading 0; any other code as it is.
QString dados_folha(const QString& tipo, const QString& dados);
// The line of a label printed without its code.
QString aviso_barras(const Etiqueta& e, const QString& motivo);

} // namespace etiquetas
