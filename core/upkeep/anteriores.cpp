// The bodies earlier versions of the program gave its own triggers, each by the SHA-1 of the body
// (from its AS on) with its spaces simplified, as the upkeep compares a stored body. A program of
// an earlier version puts its own body back at its start, beside terminals of this one: the start
// that finds one of these waits for the database to itself, replaces it and sums again what it
// feeds. When a trigger's body changes, the body it had joins this list.

#include "core/upkeep/interno.h"

namespace upkeep {

const std::vector<CorpoAnterior>& corpos_anteriores()
{
    static const std::vector<CorpoAnterior> c = {
        {"CONTASPAG_ABERTASMES", "f066583e9e9a0fb3a0088f49b0e041de3a125b69"},
        {"CONTASPAG_ABERTASMES", "8345741ccb799fd7b49a118b73cd672d1ba6ef71"},
        {"CONTASPAG_ABERTASMES", "18a5654ef08c98f7176f71d53ae53fb05241de8b"},
        {"CONTASPAG_PAGOSMES", "016d38675a66a30d3762084792700ad228a0c84b"},
        {"CONTASPAG_PAGOSMES", "ef8114fd984fc7624b180d0222414a027a586107"},
        {"CONTASPAG_PAGOSMES", "61732185933803d59e0760125eb7f6449071fd03"},
        {"CONTASREC_ABERTASMES", "ff736bc306ef629bfa1cca6eadc1f0576ee1debc"},
        {"CONTASREC_ABERTASMES", "b67d763d43a72f3aa48cce82cae964af0f3e10b7"},
        {"CONTASREC_ABERTASMES", "b0444aa8c2aeeda4419ad71f248f7da839ee8a7f"},
        {"CONTASREC_BUSCA", "d84e17278d315c0904908072ea1b4ab06635a2bb"},
        {"CONTASREC_BUSCA", "8d0cc75ab7e450c3a954a20e647a19e777132251"},
        {"CONTASREC_PAGOSMES", "72b5e5724f8d422647a5754c91ca68d646af8f65"},
        {"CONTASREC_PAGOSMES", "0e0fd212a4683e39a1aac820e74bf92bf67af953"},
        {"CONTASREC_PAGOSMES", "5fa7ba371f8ec4520b5b364f12368617d9338424"},
        {"ICONTAS_SALDOSCONTAS", "248cda11d7e996cb6c31ed5b9b38b0cd9b762664"},
        {"ICONTAS_SALDOSCONTAS", "114ec253c2e8995e6f416e185e0aacd8891ad0d3"},
        {"ICONTAS_SALDOSCONTAS", "5a8fdb677e8c422635a3578b35c4c00cf3f518a1"},
        {"ICONTAS_SALDOSCONTAS", "eb38fab789c62d1af865a6e00ebbb2dde02af882"},
        {"IPRODMOV_AI0", "5dd286631556702d0fd563f2687b281a1001c738"},
        {"IPRODMOV_AI0", "10acf953c6b0f318b2b1d58b1d5fb44353d78b86"},
        {"IPRODMOV_AI0", "f28001de09dbc007e357c6845d292b7611a1be25"},
        {"IPRODMOV_BD0", "0804d92c975dc2bad934d70c77980dd298c5bb34"},
        {"IPRODMOV_BD0", "ac9099d1d01dd007c0bb429ab56ead196e614f00"},
        {"IPRODMOV_BD0", "31dcab686cc10377c2ed67685b9425808a2f3235"},
        {"IPRODMOV_BU0", "21e6638e2ed7cf0c0b89c1f0fae06b675f025f1a"},
        {"IPRODMOV_BU0", "eeeb6e11bc4d82f5d35cdbe1495e9f82692ade18"},
        {"IPRODMOV_BU0", "d97e9de88e5a5353e6e93af05c831c53f6e3b4aa"},
        {"PRODMOV_MOVPRODDIA", "0c462b9595f2f861c1790fc3103ccec3bc34871f"},
        {"PRODUTOSLOTEITENS_AI0", "177286a9502d4fac6c4487cb2ea87c34ff601461"},
        {"PRODUTOSLOTEITENS_AI1", "f00232c38e517fc59764882d2153fda6a8c7335f"},
        {"PRODUTOSLOTEITENS_BD0", "886d71a38145cd5b4ee1eeeed27f84737bcaf520"},
        {"PRODUTOSLOTEITENS_BD1", "58295e7a53fecfab0e393cfd1c9dcab187fbfc75"},
        {"PRODUTOSLOTEITENS_BU0", "f975fecd14880834777e84d39394a2a014e5d852"},
        {"PRODUTOSLOTEITENS_BU1", "626d399c776f5e266019a73dfd51c5486bedd2c4"},
        {"VENDAS_ULTIMASVENDAS", "4a4dcff4d5157adeabe6d366bfaf929c425aaa54"},
        {"VENDAS_ULTIMASVENDAS", "89eae396ff36b042900b85cedca235224e5caef0"},
    };
    return c;
}

} // namespace upkeep
