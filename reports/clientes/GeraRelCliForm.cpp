#include "reports/clientes/GeraRelCliForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/clientes/RelCliForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TGeraRelCliForm::TGeraRelCliForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Clientes"), QStringLiteral("RELATÓRIO DE CLIENTES"), parent)
{
    setObjectName(QStringLiteral("GeraRelCliForm"));
    porData_ = lista(QStringLiteral("por Data"), {QStringLiteral("de Cadastro"), QStringLiteral("de Última Alteração")}, 0,
                     QStringLiteral("cbPorData"), 0);
    sDateEdit1 = new ui::DateEdit(grupoFiltros);
    sDateEdit1->setObjectName(QStringLiteral("sDateEdit1"));
    sDateEdit2 = new ui::DateEdit(grupoFiltros);
    sDateEdit2->setObjectName(QStringLiteral("sDateEdit2"));
    auto* datas = new QHBoxLayout;
    datas->addWidget(sDateEdit1);
    datas->addWidget(new QLabel(QStringLiteral("à"), grupoFiltros));
    datas->addWidget(sDateEdit2);
    datas->addStretch();
    filtros()->addLayout(datas, 0, 2, 1, 2);

    sEdit3 = texto(QStringLiteral("Vendedor"), QStringLiteral("sEdit3"), 1);
    sEdit3->setMaximumWidth(90);
    sEdit4 = new QLineEdit(grupoFiltros);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    filtros()->addWidget(sEdit4, 1, 2, 1, 2);
    ligaFuncionario(sEdit3, sEdit4, QStringLiteral("relcli"));

    sEdit6 = texto(QStringLiteral("por Cidade"), QStringLiteral("sEdit6"), 2);
    sEdit5 = texto(QStringLiteral("por UF"), QStringLiteral("sEdit5"), 2, 1);
    sEdit5->setMaxLength(2);
    sEdit5->setMaximumWidth(50);
    status_ = lista(QStringLiteral("por Status"),
                    {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Bloqueado")},
                    1, QStringLiteral("cbStatus"), 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                  QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Vendedor"), QStringLiteral("Cadastrado"),
                  QStringLiteral("Atualizado")},
                 2);
}

QString TGeraRelCliForm::sql(QVariantHash& p) const
{
    QString s = sql_relatorio_clientes();
    s += condicaoEmpresa(QStringLiteral("empresa"), p);
    s += condicaoLista(status_, QStringLiteral("bloqueado"), QStringLiteral("status"), p);
    s += condicaoIgual(sEdit5, QStringLiteral("uf"), QStringLiteral("uf"), p);
    s += condicaoContem(sEdit6, QStringLiteral("cidade"), QStringLiteral("cidade"), p);
    s += condicaoId(sEdit3, QStringLiteral("idvendedor"), QStringLiteral("idvendedor"), p);
    s += condicaoPeriodo(sDateEdit1, sDateEdit2,
                         porData_->currentIndex() == 0 ? QStringLiteral("datacad") : QStringLiteral("dataalt"),
                         QStringLiteral("data"), p);
    return s + ordem_relatorio_clientes(ordem());
}

void TGeraRelCliForm::gera()
{
    QVariantHash p;
    db::Query q(DM->Database, sql(p));
    liga(q, p);
    TRelCliForm rel;
    rel.QuickRep2.setTitulo(sEdit7->text());
    rel.QuickRep2.setEmpresa(idsEmpresa(), nomesEmpresa());
    rel.QuickRep2.visualiza(rel.QuickRep2.gera(q), this);
}
