#pragma once

#include "platform/report/Report.h"
#include "platform/spreadsheet/Xlsx.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

class QWidget;
namespace db { class Query; }

// What the header of every fixed report prints besides its title.
struct CabecalhoRel
{
    QStringList linhas; // CAB1..CAB4 of the settings row
    QDateTime quando;   // the run
    QString login;      // the signed-in user
    // From the open settings row and access row of DM; empty texts for a row that is not open.
    static CabecalhoRel atual();
};

// Login of the signed-in user (AcessoQuery), empty while no user row is open.
QString login_usuario();

// Display mask of product prices for CASASDEC_PROD (1 to 6 decimals; anything else two).
QString mascara_preco(int casas);
// The same for the open settings row.
QString mascara_preco();

// The frame of the fixed report layouts: header lines, date and time, "GERADO POR: ", the
// centred title, optional "Página: x / N", listing columns (also written to the spreadsheet)
// and a footer with the "EMPRESA: " line where members add their totals.
class TRelBaseForm : public report::Report
{
public:
    struct Opcoes
    {
        QString nomeTitulo = QStringLiteral("QRTitRep1"); // the title label's name
        QString nomeEmpresa = QStringLiteral("qrl_empresa");
        bool paisagem = true;
        bool paginas = false; // "Página: x / N": first page in the header, then a page header
    };
    explicit TRelBaseForm(const Opcoes& o, const CabecalhoRel& c = CabecalhoRel::atual());

    void setTitulo(const QString& titulo);
    // "EMPRESA: " + ids + " - " + names; nothing is printed while the names are empty.
    void setEmpresa(const QString& ids, const QString& nomes);

    // A listing column that the spreadsheet export also writes.
    Column coluna(const QString& titulo, const QString& campo, qreal largura, const QString& mascara = {});
    Column coluna(const QString& titulo, report::Value valor, qreal largura, const QString& mascara = {});
    // Points a column at another field under another caption (a member's variant).
    void trocaColuna(const QString& titulo, const QString& novoTitulo, const QString& campo);
    // Leaves a column out of the printout and the spreadsheet (a member's option).
    void ocultaColuna(const QString& titulo);

    // The footer printed after the last row; members put their totals on it, from `y` mm down.
    report::Band& rodape() { return summary(); }
    static constexpr qreal yTotais = 2.5;

    // Reads every row of the query (opening it) and lays the report out; the rows stay for the
    // spreadsheet.
    report::Document gera(db::Query& query);
    report::Document gera(const QStringList& colunas, std::vector<QVariantList> linhas);

    // The printed columns over the last run's rows, numbers and dates as such.
    sheet::Gravacao salvaPlanilha(const QString& arquivo) const;
    void setPlanilha(bool oferece) { planilha_ = oferece; }
    bool planilha() const { return planilha_; }
    // The preview, with "Salvar Planilha" when the layout offers it.
    void visualiza(const report::Document& doc, QWidget* parent = nullptr) const;

private:
    struct ColunaPlanilha
    {
        sheet::Column coluna;
        report::Value valor;
        report::Element* legenda;
        report::Element* campo;
    };
    void registra(Column c, const QString& titulo, report::Value valor, const QString& mascara, qreal largura);
    void cresceLinhas();

    QString nomeTitulo_, nomeEmpresa_;
    std::vector<ColunaPlanilha> planilhaColunas_;
    QStringList colunas_;
    std::vector<QVariantList> linhas_;
    bool planilha_ = true;
};
