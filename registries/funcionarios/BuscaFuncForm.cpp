#include "registries/funcionarios/BuscaFuncForm.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/helpers.h"
#include "platform/ui/Messages.h"
#include "registries/funcionarios/funcionarios.h"

TBuscaFuncForm::TBuscaFuncForm(RecebeFuncionario* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Funcionário"), {},
                      {{QStringLiteral("IDFUNCIONARIO"), QStringLiteral("Código"), 60, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("NOME"), QStringLiteral("Nome"), 300},
                       {QStringLiteral("CARGO"), QStringLiteral("Departamento"), 180}},
                      parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaFuncForm"));
    setOrdem(1);
    setOrdenavel(false);
    setFicaSemEscolha(true);
    setCampoDigitacao(QStringLiteral("NOME"));
    setGuarda(guarda_registros());
}

db::Consulta TBuscaFuncForm::consulta(int, const QString& texto)
{
    const RestricaoFuncionario r = !restrito ? RestricaoFuncionario::Nenhuma
                                   : tipo == 1 ? RestricaoFuncionario::Vendedores
                                   : tipo == 2 ? RestricaoFuncionario::Tecnicos
                                               : RestricaoFuncionario::Nenhuma;
    db::Consulta c;
    c.sql = sql_busca_funcionarios(DM->empresa(), r, texto, c.parametros);
    return c;
}

bool TBuscaFuncForm::entrega(const QVariantMap& l)
{
    if (receptor_)
        receptor_->recebe_funcionario(l.value(QStringLiteral("IDFUNCIONARIO")).toInt(), l.value(QStringLiteral("NOME")).toString(), tipo);
    return true;
}

void busca_funcionario(RecebeFuncionario* receptor, int tipo, bool restrito, const QString& variavel, QWidget* parent)
{
    TBuscaFuncForm f(receptor, parent);
    f.tipo = tipo;
    f.restrito = restrito;
    f.variavel = variavel;
    ui::execDialog(f);
}

bool escolhe_funcionario(QWidget* parent, const QString& variavel, int& id, QString& nome)
{
    struct Recebe : RecebeFuncionario
    {
        int id = 0;
        QString nome;
        void recebe_funcionario(int i, const QString& n, int) override { id = i, nome = n; }
    } r;
    busca_funcionario(&r, 0, false, variavel, parent);
    if (r.id == 0)
        return false;
    id = r.id;
    nome = r.nome;
    return true;
}
