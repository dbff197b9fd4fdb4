/*
 * Defines two client layouts as lists of columns, each with a heading, the query field it prints,
 * a width and, for dates and money, a format. The field names tie the layouts to the queries: the
 * wide one needs the columns of relatorio_clientes and relatorio_aniversariantes, the portrait one
 * those of relatorio_clientes_venda. A field renamed in the SQL has to be renamed here too.
 */
#include "reports/clientes/RelCliForm.h"

TRelCliForm::TRelCliForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes{.nomeTitulo = QStringLiteral("QRTitRep2")}, c)
{
    setName(QStringLiteral("Relatório de Clientes"));
    QFont fonte = font(); // twelve columns across the page
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    // The twelve widths add up to 259, so a new or wider column has to take its room from the
    // others or from what the page leaves free.
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("COD"), QStringLiteral("COD"), 12);
    coluna(QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("RAZAO"), 42);
    coluna(QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA"), 28);
    coluna(QStringLiteral("CPF / CNPJ"), QStringLiteral("CNPJCPF"), 28);
    coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 36);
    coluna(QStringLiteral("UF"), QStringLiteral("UF"), 6);
    coluna(QStringLiteral("VENDEDOR"), QStringLiteral("NOMEVENDEDOR"), 22);
    // The status text comes from the field BLOQUEADO, the same column the status filter uses.
    coluna(QStringLiteral("STATUS"), QStringLiteral("BLOQUEADO"), 15);
    coluna(QStringLiteral("LIMITE CRED."), QStringLiteral("LIMITECRED"), 23, QStringLiteral("R$ 0.00"));
    coluna(QStringLiteral("CADASTRO"), QStringLiteral("DATACAD"), 18, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("ATUALIZADO"), QStringLiteral("DATAALT"), 21, QStringLiteral("dd/mm/yyyy"));
}

void TRelCliForm::mostraNascimento()
{
    // The column is found by its heading, so renaming CADASTRO in the constructor means renaming
    // it here. DATANASC is available because both client queries share one select list that
    // includes it.
    trocaColuna(QStringLiteral("CADASTRO"), QStringLiteral("NASCIM."), QStringLiteral("DATANASC"));
}

namespace {
// Portrait has to be asked for here; the wide layout above leaves paisagem at its default.
TRelBaseForm::Opcoes opcoes_clivend()
{
    TRelBaseForm::Opcoes o;
    o.nomeTitulo = QStringLiteral("QRTitRep3");
    o.nomeEmpresa = QStringLiteral("qrl_empresa2");
    o.paisagem = false;
    return o;
}
} // namespace

TRelCliVendForm::TRelCliVendForm(const CabecalhoRel& c) : TRelBaseForm(opcoes_clivend(), c)
{
    setName(QStringLiteral("Relatório de Clientes"));
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    // The eight widths add up to 180, against 259 in the wide layout: status, seller, credit limit
    // and the two record dates give way to the last purchase.
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("COD"), QStringLiteral("COD"), 12);
    coluna(QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("RAZAO"), 42);
    coluna(QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA"), 26);
    coluna(QStringLiteral("CPF / CNPJ"), QStringLiteral("CNPJCPF"), 26);
    coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 36);
    coluna(QStringLiteral("UF"), QStringLiteral("UF"), 6);
    // ULTIMAVENDA is an alias in the SQL, not a table column. It is null for a client with no sale
    // at all, who does appear in the not-bought report.
    coluna(QStringLiteral("ULT. COMPRA"), QStringLiteral("ULTIMAVENDA"), 24, QStringLiteral("dd/mm/yyyy"));
}
