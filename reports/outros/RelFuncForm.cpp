/*
 * Lays out the employee list on alternately shaded rows, with field names that match the select
 * list of relatorio_funcionarios; it has no total.
 */
#include "reports/outros/RelFuncForm.h"

TRelFuncForm::TRelFuncForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes{.nomeTitulo = QStringLiteral("QRTit")}, c)
{
    setName(QStringLiteral("Relatório de Funcionários"));
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("COD"), QStringLiteral("IDFUNCIONARIO"), 10);
    coluna(QStringLiteral("FUNCIONÁRIO"), QStringLiteral("NOME"), 44);
    coluna(QStringLiteral("CPF"), QStringLiteral("CPF"), 24);
    coluna(QStringLiteral("CELULAR"), QStringLiteral("CELULAR"), 25);
    coluna(QStringLiteral("TELEFONE RES"), QStringLiteral("FONE"), 25);
    coluna(QStringLiteral("UF"), QStringLiteral("ESTADO"), 7);
    coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 32);
    // The department is kept in CARGO, so this column prints the field that the department filter
    // also compares.
    coluna(QStringLiteral("DEPARTAMENTO"), QStringLiteral("CARGO"), 28);
    coluna(QStringLiteral("ADMISSÃO"), QStringLiteral("DATAADMISSAO"), 17, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("DEMISSÃO"), QStringLiteral("DATADEMISSAO"), 17, QStringLiteral("dd/mm/yyyy"));
    // ocultaSalario() names this column by its caption, accent included, so the two texts must
    // change together.
    coluna(QStringLiteral("SALÁRIO"), QStringLiteral("SALARIO"), 22, QStringLiteral("R$ #,##0.00")).field.right();
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
}
