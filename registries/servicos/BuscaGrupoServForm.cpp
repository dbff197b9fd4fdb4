#include "registries/servicos/BuscaGrupoServForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "registries/servicos/servicos.h"

TBuscaGrupoServForm::TBuscaGrupoServForm(RecebeGrupoServico* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Grupo de Serviço"), {},
                      {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 90}, {QStringLiteral("DESCRICAO"), QStringLiteral("Grupo"), 360}},
                      parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaGrupoServForm"));
    resize(520, 420);
    setOrdem(1);
    setOrdenavel(false);
    setFicaSemEscolha(true);
}

db::Consulta TBuscaGrupoServForm::consulta(int, const QString& texto)
{
    QVariantHash p;
    const QString sql = busca_grupos_servico(DM->empresa(), texto, p);
    return {sql, p};
}

bool TBuscaGrupoServForm::entrega(const QVariantMap& l)
{
    if (receptor_)
        receptor_->recebe_grupo_servico(l.value(QStringLiteral("CODIGO")).toString(), l.value(QStringLiteral("DESCRICAO")).toString());
    return true;
}

void TBuscaGrupoServForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    if (!std::exchange(aberto_, true))
        pesquisar();
}

void busca_grupo_servico(RecebeGrupoServico* receptor, QWidget* parent)
{
    TBuscaGrupoServForm f(receptor, parent);
    ui::execDialog(f);
}
