#include "reports/clientes/RelCliForm.h"

namespace {

TRelBaseForm::Opcoes opcoes2()
{
    TRelBaseForm::Opcoes o;
    o.nomeTitulo = QStringLiteral("QRTitRep2");
    return o;
}

} // namespace

TRelCliForm::TRelCliForm(const CabecalhoRel& c) : QuickRep2(opcoes2(), c)
{
    auto& r = QuickRep2;
    r.setName(QStringLiteral("Relatório de Clientes"));
    QFont fonte = r.font(); // twelve columns across the page
    fonte.setPointSizeF(7.5);
    r.setFont(fonte);
    r.coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    r.coluna(QStringLiteral("COD"), QStringLiteral("COD"), 12);
    r.coluna(QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("RAZAO"), 42);
    r.coluna(QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA"), 28);
    r.coluna(QStringLiteral("CPF / CNPJ"), QStringLiteral("CNPJCPF"), 28);
    r.coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 36);
    r.coluna(QStringLiteral("UF"), QStringLiteral("UF"), 6);
    r.coluna(QStringLiteral("VENDEDOR"), QStringLiteral("NOMEVENDEDOR"), 22);
    r.coluna(QStringLiteral("STATUS"), QStringLiteral("BLOQUEADO"), 15);
    r.coluna(QStringLiteral("LIMITE CRED."), QStringLiteral("LIMITECRED"), 23, QStringLiteral("R$ 0.00"));
    r.coluna(QStringLiteral("CADASTRO"), QStringLiteral("DATACAD"), 18, QStringLiteral("dd/mm/yyyy"));
    r.coluna(QStringLiteral("ATUALIZADO"), QStringLiteral("DATAALT"), 21, QStringLiteral("dd/mm/yyyy"));
}

void TRelCliForm::mostraNascimento()
{
    QuickRep2.trocaColuna(QStringLiteral("CADASTRO"), QStringLiteral("NASCIM."), QStringLiteral("DATANASC"));
}
