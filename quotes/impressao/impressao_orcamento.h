#pragma once

// The printouts of one quote, widget-free: the quote read once into a value, the print dialog's
// titles and switches kept in config.ini [orcamento], the two A4 layouts ("A4 1 via" and "A4 2
// vias", two copies on one sheet) and the text coupon for the receipt printer.

#include "platform/report/Document.h"
#include "platform/report/Printout.h"
#include "quotes/impressao/cupom_texto.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace orcimp {

// One quote with its client and lines (column names upper-cased); a product line also carries
// its product's IMAGEM and IMAGEMEXT.
struct Orcamento
{
    QVariantMap orcamento, cliente;
    std::vector<QVariantMap> produtos, servicos;

    QString o(const char* coluna) const;
    QVariant v(const char* coluna) const;
    QString numero() const { return o("NORCAMENTO"); }
};
// The company's quote with that id, its client by code and its lines in their stored order;
// nothing when there is none.
std::optional<Orcamento> le_orcamento(db::Database& db, int empresa, const QVariant& idorcamento);

// What the printouts take from the settings row.
struct Config
{
    QStringList cabecalho;       // CAB1..CAB4
    int casas = 2;               // CASASDEC_PROD
    bool ipi = true, icmsst = true; // O_CALCIPI, O_CALCICMSST not "N"
    bool adicionais = false;     // O_VABA_CLIENTE "S"
    std::array<QString, 3> campos; // O_CAMPO1..3
    int colunasCupom = 40;       // V_MOD_CUPOMCOL
    bool timbrado = false;       // TIMB_ORCAMENTO "S"
    static Config atual();
};

// config.ini [orcamento]: the dialog's titles, switches and last model.
struct Opcoes
{
    QString titulo, tituloItens, tituloServicos, tituloObs;
    // "Código", "UN", "Valor Unitário", "Qtde", "Valor Total", "Total Geral"
    struct Colunas
    {
        bool cod = true, un = true, unitario = true, qtde = true, total = true, totalg = true;
    } itens, servicos;
    bool rgIe = true;            // itens_total2, the hidden "60 Meses" box
    bool totais = true;
    bool assCliente = true, assEmitente = true;
    QString modelo;              // modelo_imp
    // not stored: "Texto Introdução:" and "Texto Observações:" centred
    bool introCentro = false, obsCentro = false;
};
// Every key with an empty default: an absent or empty flag reads ticked ("0" alone unticks), an
// absent title leaves the layout's own text.
Opcoes le_opcoes(const QString& configIni);
// Writes the 21 keys (flags "-1"/"0"), keeping every other section and key. False when the file
// cannot be written.
bool grava_opcoes(const QString& configIni, const Opcoes& o);

// "A4 1 via", "A4 2 vias", "Cupom" and the name (without ".fr3") of each template in `pasta`,
// sorted together.
QStringList carrega_modelos(const QString& pasta);
// The template folder under the program folder: arquivos/orcamentos_custom.
QString pasta_modelos(const QString& pastaPrograma);
// The template file of a model name; empty when the name is not a plain file name in the folder.
QString arquivo_modelo(const QString& pastaPrograma, const QString& modelo);

// The unit-price mask of CASASDEC_PROD (1..6, else 2), money "R$ #,##0.00", dates dd/mm/yyyy.
QString dinheiro(const QVariant& v);
QString preco(const QVariant& v, int casas);

// "A4 1 via": `email` prints the RG/IE line whatever the switch and ignores the alignments.
report::Printout a4_uma_via(const Orcamento& q, const Config& c, const Opcoes& op, bool email);
// "A4 2 vias": the same quote twice on one sheet.
report::Printout a4_duas_vias(const Orcamento& q, const Config& c, const Opcoes& op);
report::Document documento(const report::Printout& p, bool duasVias);

// The coupon of `c.colunasCupom` columns.
cupom::Recibo cupom_orcamento(const Orcamento& q, const Config& c, const Opcoes& op);

} // namespace orcimp
