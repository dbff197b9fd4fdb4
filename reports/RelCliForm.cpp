#include "reports/RelCliForm.h"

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
    r.coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    r.coluna(QStringLiteral("COD"), QStringLiteral("COD"), 14);
    r.coluna(QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("RAZAO"), 46);
    r.coluna(QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA"), 34);
    r.coluna(QStringLiteral("CPF / CNPJ"), QStringLiteral("CNPJCPF"), 30);
    r.coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 28);
    r.coluna(QStringLiteral("UF"), QStringLiteral("UF"), 7);
    r.coluna(QStringLiteral("VENDEDOR"), QStringLiteral("NOMEVENDEDOR"), 24);
    r.coluna(QStringLiteral("STATUS"), QStringLiteral("BLOQUEADO"), 15);
    r.coluna(QStringLiteral("LIMITE CRED."), QStringLiteral("LIMITECRED"), 20, QStringLiteral("R$ 0.00"));
    r.coluna(QStringLiteral("CADASTRO"), QStringLiteral("DATACAD"), 17, QStringLiteral("dd/mm/yyyy"));
    r.coluna(QStringLiteral("ATUALIZAD"), QStringLiteral("DATAALT"), 17, QStringLiteral("dd/mm/yyyy"));
}

void TRelCliForm::mostraNascimento()
{
    QuickRep2.trocaColuna(QStringLiteral("CADASTRO"), QStringLiteral("NASCIM."), QStringLiteral("DATANASC"));
}
