/*
 * Lays out the supplier list in portrait, with columns bound by field name to the select list of
 * relatorio_fornecedores.
 */
#include "reports/clientes/RelForneForm.h"

TRelForneForm::TRelForneForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes{.nomeTitulo = QStringLiteral("QRTitRep3"), .paisagem = false}, c)
{
    setName(QStringLiteral("Relatório de Fornecedores"));
    QFont fonte = font();
    fonte.setPointSizeF(7);
    setFont(fonte);
    // The eight widths add up to 174, so a wider column takes its room from the others. FONE1 is
    // the one phone field that the query reads.
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 7);
    coluna(QStringLiteral("COD"), QStringLiteral("COD"), 10);
    coluna(QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("RAZAO"), 44);
    coluna(QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA"), 28);
    coluna(QStringLiteral("CPF / CNPJ"), QStringLiteral("CNPJCPF"), 27);
    coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 30);
    coluna(QStringLiteral("UF"), QStringLiteral("UF"), 6);
    coluna(QStringLiteral("TELEFONE"), QStringLiteral("FONE1"), 22);
}
