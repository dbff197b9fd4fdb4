#pragma once

#include "platform/report/Document.h"
#include "platform/textprint/TextJob.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db { class Database; }

// The printouts of one service order, widget-free: the order read once into a value, the print
// menu's captions and visibility from the settings, the A4 layouts, the receipts and the text
// printouts for matrix and receipt printers. Amounts print as stored.
namespace osimp {

// One order with its client and lines (column names upper-cased).
struct Ordem
{
    QVariantMap ordem, cliente;
    std::vector<QVariantMap> produtos, servicos, horas;

    QString o(const char* coluna) const;
    QVariant v(const char* coluna) const; // a stored number as read
    QString c(const char* coluna) const;
};

// The order of the company with that IDORDEM and its client (by code, of the same company);
// nothing when there is none.
std::optional<Ordem> le_ordem(db::Database& db, int empresa, const QVariant& idordem);
// The order of the company with that NORDEM; nothing when there is none.
std::optional<Ordem> le_ordem_numero(db::Database& db, int empresa, const QString& nordem);

// What the printouts take from the company's settings (CONFIG) and its ITENSOS row.
struct Config
{
    QVariantMap cfg, itens;
    QString s(const QString& coluna) const { return cfg.value(coluna.toUpper()).toString(); }
    QString i(const QString& coluna) const { return itens.value(coluna.toUpper()).toString(); }
    QStringList cabecalho() const;
    // The current company's settings row and its ITENSOS row read now.
    static Config atual(db::Database& db, int empresa);
};

// ---- the print menu ---------------------------------------------------------------------------

struct EntradaMenu
{
    QString nome;    // objectName of the menu item
    QString legenda; // caption
    bool visivel = true;
};
// The model entries of the menu as the settings name and show them each time it opens: each
// model's _DESC (even when empty) and _ATIVA compared exactly with "N"; the custom template's
// entry when its file exists.
std::vector<EntradaMenu> entradas_menu(const Config& c, bool temModeloCustom);

// ---- shared texts -----------------------------------------------------------------------------

QString nome_cliente(const Ordem& o);          // RAZAO, " / " FANTASIA when set and different
QStringList telefones(const Ordem& o);         // "type: number" per phone stored
QString linha_descricao(const Ordem& o, const Config& c);
QString linha_serie(const Ordem& o, const Config& c, const QString& padrao = QStringLiteral("Nº de Serie: "));
// A stored number through its exact decimal, rounded to the mask's decimals (halves away from
// zero): "R$ #,##0.00", "#,##0.00", "0.00", "00".
QString numero(const QVariant& v, const QString& mascara);
QString dinheiro(const QVariant& v);           // "R$ #,##0.00"
QString quantidade(const QVariant& v);         // shortest form: "2", "2,5"
bool zerado(const QVariant& v);
QString data(const QVariant& d);               // dd/mm/yyyy, empty for none

// ---- A4 layouts -------------------------------------------------------------------------------

enum class ModeloA4 { Modelo01, Modelo10, Email, Checkin };
struct OpcoesA4
{
    ModeloA4 modelo = ModeloA4::Modelo01;
    bool semValores = false;
    QImage logo;
};
// Layout A; no order: the blank form.
report::Document ordem_a4(const Ordem* o, const Config& c, const OpcoesA4& op);
// Layout B, the maintenance sheet; no order: the blank form.
report::Document folha_manutencao(const Ordem* o, const Config& c, const QImage& logo);
// Layout C: the upper and lower halves (none: left empty); `vias` marks "1ª via"/"2ª via";
// `titulos` the typed numbers. Both null: the blank form with both marks.
report::Document duas_ordens(const Ordem* superior, const Ordem* inferior, const QString& numSuperior,
                             const QString& numInferior, const Config& c, bool semValores, const QImage& logo, bool branco = false);
// Layout E, the check-in checklist (the title band's height is returned through `altura`).
report::Document checklist(const Ordem& o, const Config& c, const QImage& logo, const QImage& figura, int* altura = nullptr);
int altura_checklist(const Config& c);
// Layout F: the order's pictures (files already loaded; a null image leaves its place empty).
struct Figura
{
    QImage imagem;
    QString descricao;
};
// The attachments that print as pictures: eight extensions, by description.
std::vector<QVariantMap> anexos_figuras(db::Database& db, const QVariant& idordem);
QString arquivo_anexo(const QString& pasta, const QString& nordem, const QVariantMap& anexo);
report::Document figuras(const Ordem& o, const Config& c, const QImage& logo, const std::vector<Figura>& fotos);
// Layout G, the delivery receipt.
report::Document comprovante_entrega(const Ordem& o, const Config& c, const QImage& logo);

// ---- the payment receipt ----------------------------------------------------------------------

QString mes_extenso(int mes);
// The tax id as the receipt prints it: punctuation removed; up to 11 characters a CPF (9 or fewer:
// empty), 13 or more a CNPJ, 12 as they stand.
QString documento_recibo(const QString& cnpjcpf);
// The dialog's fields.
struct Recibo
{
    QString pagador, valor, extenso, extenso2, correspondente, cidade, dia, mes, ano, titulo, emitente;
    QVariant quantia; // the amount as typed or stored
};
Recibo recibo_inicial(const Ordem& o, const QString& titulo, const QString& cidade, const QString& emitente, const QDate& hoje);
report::Document recibo(const Ordem& o, const Config& c, const Recibo& r, const QImage& logo);

// ---- text printouts ---------------------------------------------------------------------------

// config.ini [ordemservico] colunas: 80 when empty; nothing (with the message in `erro`) when it
// is not a whole number of at least 1.
std::optional<int> largura_texto(const QString& colunas, QString* erro);
// The wrapped text: CR LF as LF, lines of at most w characters broken at blanks, ending early at
// an LF; w <= 0 keeps the text whole.
QStringList quebra(const QString& texto, int w);
// Right-aligned in n; a longer text stays whole.
QString direita(const QString& t, int n);

// config.ini [ordemservico] impmod5: "1v" (exactly) prints model 05 once on a half form.
inline bool uma_via_modelo05(const QString& impmod5) { return impmod5 == QStringLiteral("1v"); }

textprint::Job modelo04(const Ordem& o, const Config& c, int w, bool semValores);
textprint::Job modelo05(const Ordem& o, const Config& c, int w, bool semValores, bool umaVia);
textprint::Job modelo06(const Ordem& o, const Config& c);

} // namespace osimp
