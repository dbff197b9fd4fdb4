#include "reports/telas.h"

#include "core/Telas.h"
#include "reports/clientes/GeraRelAniForm.h"
#include "reports/clientes/GeraRelCliForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"

std::unique_ptr<TGeraRelBaseForm> cria_GeraRelCliForm(QWidget* parent)
{
    return std::make_unique<TGeraRelCliForm>(parent);
}

std::unique_ptr<TGeraRelBaseForm> cria_GeraRelAniForm(QWidget* parent)
{
    return std::make_unique<TGeraRelAniForm>(parent);
}

void registra_telas_reports()
{
    // the seller boxes of the report dialogs pick through the employee lookup
    define_busca_funcionario_rel([](QWidget* pai, const QString& tag, int& id, QString& nome) {
        struct Recebe : RecebeFuncionario
        {
            int id = 0;
            QString nome;
            void recebe_funcionario(int i, const QString& n, int) override { id = i, nome = n; }
        } r;
        busca_funcionario(&r, 0, false, tag, pai);
        id = r.id;
        nome = r.nome;
        return r.id != 0;
    });
    telas::registra_relatorio<TGeraRelCliForm>(QStringLiteral("TGeraRelCliForm"));
    telas::registra_relatorio<TGeraRelAniForm>(QStringLiteral("TGeraRelAniForm"));
}
