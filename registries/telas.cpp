#include "registries/telas.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "platform/ui/Messages.h"
#include "registries/clientes/FrameCli.h"
#include "registries/clientes/RelFichaCliForm.h"
#include "registries/clientes/listagem_clientes.h"
#include "registries/unidades/UnidadesForm.h"

void registra_telas_registries()
{
    // The client editor and the client, city and employee lookups are opened by their callers
    // (abre_cadastro_cliente, busca_cliente, busca_cidade, busca_funcionario).
    telas::registra_aba(QStringLiteral("Clientes"), [] { return new TFrameCli(); }, QStringLiteral("CAD_CLI"));
    telas::registra_dialogo<TUnidadesForm>(QStringLiteral("TUnidadesForm"));

    define_listagem_clientes([](const ListagemClientes& l) {
        if (!listagem_clientes(DM->Database, l.sql, l.parametros, l.titulo).savePdf(l.arquivo))
            ui::erro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(l.arquivo));
    });
    define_ficha_cliente([](int idcliente, QWidget* pai) { imprime_ficha_cliente(idcliente, pai); });
}
